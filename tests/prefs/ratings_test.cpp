// The song ratings: the stored ratings string read back and written, over a real settings file.

#include "core/prefs.h"
#include "prefs_fixture.h"

#include <optional>

namespace {

using Entries = std::vector<RatingsDict::Entry>;

// Takes the ratings text both ways between SongsData::dict_songrated and the key "ratedsongsv9".
// Read cases store a text, reopen the file, load it and compare the entries in order; save tests
// fill the dictionary, save, reopen and compare the text. The text holds record:rating pairs
// joined by commas, and one bad piece makes all of it read as no ratings. Restart() empties the
// dictionary, so it cannot carry entries over from before the reopen.
struct ReadCase {
    const char* name;
    const char* stored;
    std::optional<Entries> expected; // none: malformed, reads as no ratings
};

// Test names in listings show the case name rather than the bytes of the case.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.name; }

class RatingsReadTest : public PrefsTest, public ::testing::WithParamInterface<ReadCase> { };

TEST_P(RatingsReadTest, LoadsTheStoredText)
{
    Stored("ratedsongsv9", GetParam().stored);
    Restart();
    SongsData::dict_songrated.Set("stale", 1); // loading replaces whatever was there
    Prefs::LoadRateSongsDict();
    // A malformed case expects an empty list, so loading it must also remove "stale" rather than
    // leave old ratings in place.
    EXPECT_EQ(SongsData::dict_songrated.entries(), GetParam().expected.value_or(Entries {}));
}

INSTANTIATE_TEST_SUITE_P(Texts, RatingsReadTest,
    ::testing::Values(
        ReadCase { "TwoSongs", "17:4,203:5", Entries { { "17", 4 }, { "203", 5 } } },
        ReadCase { "LaterPairWins", "17:4,17:2", Entries { { "17", 2 } } },
        ReadCase { "RepeatKeepsFirstPosition", "203:5,17:4,203:1", Entries { { "203", 1 }, { "17", 4 } } },
        ReadCase { "EmptyPiecesDropped", ",17:4,,203:5,", Entries { { "17", 4 }, { "203", 5 } } },
        ReadCase { "NegativeNumbers", "-3:-1", Entries { { "-3", -1 } } },
        ReadCase { "OddPieceCount", "17:4,203", std::nullopt },
        ReadCase { "LoneNumber", "17", std::nullopt },
        ReadCase { "RatingNotANumber", "17:x", std::nullopt },
        ReadCase { "RatingNotAnInteger", "17:4.5", std::nullopt },
        ReadCase { "RatingTooLarge", "17:99999999999", std::nullopt },
        ReadCase { "RatingWithSpace", "17: 4", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, NoStoredRatingsMeansNoRatings)
{
    SongsData::dict_songrated.Set("17", 4);
    Prefs::LoadRateSongsDict();
    EXPECT_TRUE(SongsData::dict_songrated.empty());
}

TEST_F(PrefsTest, SavingWithNoRatingsKeepsTheStoredText)
{
    Stored("ratedsongsv9", "17:4,203:5");
    Restart();
    // The dictionary is empty after Restart(); writing that out would erase both stored ratings
    // whenever a save came before a load.
    Prefs::SaveRateSongsDict();
    Restart();
    EXPECT_EQ(m_store->GetString("ratedsongsv9"), "17:4,203:5");
}

TEST_F(PrefsTest, SavedRatingsAreFlushedInOrderAndReadBack)
{
    SongsData::dict_songrated.Set("203", 5);
    SongsData::dict_songrated.Set("17", 4);
    // The second Set for "203" changes 5 to 3 but keeps its place ahead of "17".
    SongsData::dict_songrated.Set("203", 3);
    Prefs::SaveRateSongsDict();
    Restart();
    EXPECT_EQ(m_store->GetString("ratedsongsv9"), "203:3,17:4");
    Prefs::LoadRateSongsDict();
    EXPECT_EQ(SongsData::dict_songrated.entries(), (Entries { { "203", 3 }, { "17", 4 } }));
}

TEST_F(PrefsTest, RecordNumbersThatCannotBeStoredAreSkippedAndLogged)
{
    // A ":" or "," inside a record number would read back as a separator. The good numbers at both
    // ends show that a skipped entry does not stop the rest.
    for (const char* recno : { "17", "a:b", "x,y", "", "203" })
        SongsData::dict_songrated.Set(recno, 4);
    Prefs::SaveRateSongsDict();
    Restart();
    EXPECT_EQ(m_store->GetString("ratedsongsv9"), "17:4,203:4");
    EXPECT_EQ(LogLinesWith("\"a:b\""), 1u);
    EXPECT_EQ(LogLinesWith("\"x,y\""), 1u);
    Prefs::LoadRateSongsDict();
    EXPECT_EQ(SongsData::dict_songrated.size(), 2u);
}

TEST_F(PrefsTest, MalformedRatingsAreLoggedAtMostOnce)
{
    Stored("ratedsongsv9", "17:4,203");
    Prefs::LoadRateSongsDict();
    Prefs::LoadRateSongsDict();
    // A count of 0 passes too: this limits repeats and does not demand a line.
    EXPECT_LE(LogLinesWith("ratings string is malformed"), 1u);
    EXPECT_TRUE(SongsData::dict_songrated.empty());
}

}
