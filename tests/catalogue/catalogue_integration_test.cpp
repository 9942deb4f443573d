// The catalogue against a real dynalite process, seeded and read back through the AWS SDK for
// JavaScript: the fetch and its mapping, paging, and the two updates.

#include "catalogue_rig.h"
#include "net/support/dynalite.h"
#include "net/support/loopback_http_server.h"
#include "songs/catalogue/songs_data_json.h"

#include <gtest/gtest.h>

#include <set>

using namespace catalogue_test;
using State = SongsData::SongsLoadedState;

namespace {

// Exercises the catalogue component and its loader against a local DynamoDB-compatible server.
// SetUp gives each test its own dynalite with a fresh table; a test seeds it as needed and then
// builds a CatalogueRig, whose first frame starts the loader's fetch. Results are read from the
// static SongsData, from the callbacks' arguments, or from the table itself through dynalite.
// Seeding before the rig steps matters, because the fetch sees what the table holds at that time.
// Since SongsData is shared by the whole process, the rig clears it on construction.
const std::string kTable = "tastivoApp";

class CatalogueIntegrationTest : public testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can use dynalite
    // without checking it again.
    void SetUp() override
    {
        dynalite = test_support::Dynalite::Start();
        ASSERT_TRUE(dynalite) << "dynalite did not start (is `npm ci` done?)";
        ASSERT_TRUE(dynalite->CreateTable(kTable));
    }

    std::unique_ptr<test_support::Dynalite> dynalite;
};

// Attribute values carry numbers as text under the tag N: {"N": "13"} gives 13.
int Number(const nlohmann::json& item, const char* name) { return std::stoi(item[name]["N"].get<std::string>()); }

}

TEST_F(CatalogueIntegrationTest, ThreeItemsLoadInScanOrderWithEveryField)
{
    // Each item varies one thing: the first is hidden but must still load, the second has a rating
    // total without any votes, and the third has no DateSubmitted attribute at all.
    auto hidden = SongAttributes("1", 9, 2, "3/7/2019 2:05:09 PM");
    hidden["Visible"] = { { "BOOL", false } };
    auto unrated = SongAttributes("2", 7, 0, "2021-11-30T23:59:59");
    auto undated = SongAttributes("3", 4, 1, nullptr);
    ASSERT_TRUE(dynalite->Put(kTable, { hidden, unrated, undated }));
    // A scan does not return items in the order they were put, so the expected order comes from a
    // separate scan of the same table.
    auto scanned = dynalite->Scan(kTable);
    ASSERT_TRUE(scanned.is_object());

    CatalogueRig rig(dynalite->endpoint());
    ASSERT_TRUE(rig.LoadCatalogue());

    EXPECT_EQ(SongsData::songsloadedstate, State::loaded);
    ASSERT_EQ(SongsData::songList.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(SongsData::songList[i].recno, scanned["ids"][i]) << "not in scan order";

    // Looks songs up by id because their position depends on the scan order. The id must be one of
    // those seeded above.
    auto song = [](const std::string& id) {
        return *std::find_if(SongsData::songList.begin(), SongsData::songList.end(), [&](const SongItem& s) { return s.recno == id; });
    };
    const SongItem first = song("1");
    EXPECT_EQ(first.SongDesc, "Description of 1");
    EXPECT_EQ(first.SongTitle, "Title 1");
    EXPECT_EQ(first.nostreams, 12);
    EXPECT_EQ(first.ratingtotal, 9);
    EXPECT_EQ(first.ratesno, 2);
    EXPECT_EQ(first.category, "Folk");
    // The slash form is month first, and 2 PM becomes hour 14.
    EXPECT_EQ(first.date, (SongDate { 2019, 3, 7, 14, 5, 9 }));
    EXPECT_EQ(first.midifilelink, "http://127.0.0.1:9/song1.mid");
    EXPECT_EQ(first.credits, 3);
    // 9 points over 2 votes give 4.5. Song 2 has 7 points but no votes, and gets 0 instead of a
    // division by zero.
    EXPECT_EQ(first.rateing, 4.5f);
    EXPECT_EQ(song("2").rateing, 0.0f);
    EXPECT_EQ(song("2").date, (SongDate { 2021, 11, 30, 23, 59, 59 }));
    EXPECT_EQ(song("3").date, SongDate {});

    auto dump = SongsDataToJson();
    EXPECT_EQ(dump["songsloadedstate"], "loaded");
    ASSERT_EQ(dump["songList"].size(), 3u);
    // The eleven are the id and the ten fields checked on the first song above, so a field added
    // to the dump must change this number.
    EXPECT_EQ(dump["songList"][0].size(), 11u) << "every SongItem field is dumped";
}

TEST_F(CatalogueIntegrationTest, EmptyTableIsSuccessWithErrorReason)
{
    CatalogueRig rig(dynalite->endpoint());
    // This direct fetch runs over the same frames as the one LoadSongs starts in the first frame;
    // LoadCatalogue below waits for the loader's.
    auto fetched = rig.Fetch();
    ASSERT_TRUE(fetched);
    // An empty table calls back with true even though the reason is Error and a message is set.
    // The flag, not the reason, tells it apart from a failed fetch, and the loader ends in the
    // loaded state.
    EXPECT_TRUE(fetched->success);
    EXPECT_EQ(fetched->args.retrieveScoreFailReason, AWS::RetrieveSongsFailReason::Error);
    EXPECT_EQ(fetched->args.errorMessage, "Cannot get songs from server at this time, try again later..");
    EXPECT_TRUE(fetched->args.songList.empty());

    ASSERT_TRUE(rig.LoadCatalogue());
    EXPECT_EQ(SongsData::songsloadedstate, State::loaded);
    EXPECT_TRUE(SongsData::songList.empty());
}

TEST_F(CatalogueIntegrationTest, ScanOfManyPagesReturnsEveryItem)
{
    // 3,000 items of about 1 KB: three times dynalite's 1 MB page.
    std::vector<nlohmann::json> items;
    for (int i = 0; i < 3000; ++i) {
        auto item = SongAttributes(std::to_string(i));
        item["SongDesc"]["S"] = std::string(900, static_cast<char>('a' + i % 26));
        items.push_back(std::move(item));
    }
    ASSERT_TRUE(dynalite->Put(kTable, items));

    CatalogueRig rig(dynalite->endpoint());
    ASSERT_TRUE(rig.LoadCatalogue());
    ASSERT_EQ(SongsData::songsloadedstate, State::loaded);
    // The list's size alone would miss a page read twice in place of another. 3,000 entries with
    // 3,000 distinct ids rule that out.
    std::set<std::string> ids;
    for (const auto& song : SongsData::songList)
        ids.insert(song.recno);
    EXPECT_EQ(SongsData::songList.size(), 3000u);
    EXPECT_EQ(ids.size(), 3000u);
}

TEST_F(CatalogueIntegrationTest, FirstRatingThenChangedRating)
{
    ASSERT_TRUE(dynalite->Put(kTable, { SongAttributes("17", 0, 0) }));
    CatalogueRig rig(dynalite->endpoint());
    // Sends one rating and steps frames until its callback has run. On a time-out it returns a
    // false result, so the caller's check fails as well.
    auto rate = [&](int origRating, int newRating, bool adjust) {
        std::optional<std::pair<bool, AWS::SubmitRatingArgs>> result;
        rig.aws->SubmitRating("17", origRating, newRating, adjust, [&](bool ok, AWS::SubmitRatingArgs args) { result.emplace(ok, args); });
        EXPECT_TRUE(rig.StepUntil([&] { return result.has_value(); }));
        return result.value_or(std::pair { false, AWS::SubmitRatingArgs {} });
    };

    // With adjust false the rating counts as a new vote: the votes go from 0 to 1 and the total
    // from 0 to 4.
    auto first = rate(0, 4, false);
    EXPECT_TRUE(first.first) << first.second.errorMessage;
    EXPECT_EQ(first.second.submitFailReason, AWS::SubmitRatingFailReason::None);
    auto stored = dynalite->Get(kTable, "17");
    EXPECT_EQ(Number(stored, "RatesNo"), 1);
    EXPECT_EQ(Number(stored, "RatingTotal"), 4);

    // With adjust true the old rating is swapped for the new one: the total becomes 4 - 4 + 2 = 2
    // and the votes stay at 1.
    auto changed = rate(4, 2, true);
    EXPECT_TRUE(changed.first) << changed.second.errorMessage;
    EXPECT_TRUE(changed.second.errorMessage.empty());
    stored = dynalite->Get(kTable, "17");
    EXPECT_EQ(Number(stored, "RatesNo"), 1);
    EXPECT_EQ(Number(stored, "RatingTotal"), 2);
}

TEST_F(CatalogueIntegrationTest, PlayCountIncrementsTheTableOnly)
{
    ASSERT_TRUE(dynalite->Put(kTable, { SongAttributes("5") }));
    CatalogueRig rig(dynalite->endpoint());
    ASSERT_TRUE(rig.LoadCatalogue());
    ASSERT_EQ(SongsData::songList.size(), 1u);

    // The optional keeps "no answer yet" apart from an answer of false.
    std::optional<bool> counted;
    rig.aws->IncreaseSongCount("5", [&](bool ok, AWS::IncreaseStreamCountArgs args) {
        EXPECT_EQ(args.increaseStreamCountFailRFeason, AWS::IncreaseStreamCountFailReason::None);
        counted = ok;
    });
    ASSERT_TRUE(rig.StepUntil([&] { return counted.has_value(); }));
    EXPECT_TRUE(*counted);
    // The seeded count of 12 becomes 13 in the table, while the list already loaded keeps 12; the
    // update does not touch it.
    EXPECT_EQ(Number(dynalite->Get(kTable, "5"), "NoStreams"), 13);
    EXPECT_EQ(SongsData::songList[0].nostreams, 12);
}

TEST_F(CatalogueIntegrationTest, UpdateRefusedByTheServiceReportsError)
{
    CatalogueRig rig(dynalite->endpoint());
    // The server is reachable but has no such table, so the refusal comes from the service and its
    // error type must show up in the message. The loader's own fetch runs too, but its outcome is
    // not looked at.
    rig.aws->tableName = "noSuchTable";
    std::optional<std::pair<bool, AWS::SubmitRatingArgs>> result;
    rig.aws->SubmitRating("17", 0, 4, false, [&](bool ok, AWS::SubmitRatingArgs args) { result.emplace(ok, args); });
    ASSERT_TRUE(rig.StepUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(result->first);
    EXPECT_EQ(result->second.submitFailReason, AWS::SubmitRatingFailReason::Error);
    EXPECT_NE(result->second.errorMessage.find("ResourceNotFoundException"), std::string::npos) << result->second.errorMessage;
}

TEST_F(CatalogueIntegrationTest, BadDateFailsTheWholeFetchUntilFixed)
{
    // The first item is readable, yet it must not be loaded either: one bad date rejects the whole
    // catalogue.
    ASSERT_TRUE(dynalite->Put(kTable, { SongAttributes("1"), SongAttributes("2", 0, 0, "the 5th of May") }));
    CatalogueRig rig(dynalite->endpoint());
    ASSERT_NO_FATAL_FAILURE(rig.ExpectTheFetchToFailAsAWhole());

    // The id is the key, so this put replaces the bad item and the table still holds two.
    ASSERT_TRUE(dynalite->Put(kTable, { SongAttributes("2", 0, 0, "5/5/2022") }));
    rig.loader->OKLoadSongs();
    // The state must leave error at once, before any frame runs. LoadCatalogue stops at either
    // loaded or error, so a leftover error would end its wait before the new fetch had finished.
    EXPECT_EQ(SongsData::songsloadedstate, State::loading);
    ASSERT_TRUE(rig.LoadCatalogue());
    EXPECT_EQ(SongsData::songsloadedstate, State::loaded);
    EXPECT_EQ(SongsData::songList.size(), 2u);
}

TEST_F(CatalogueIntegrationTest, NoServerAtStartThenAFetchThatSucceeds)
{
    ASSERT_TRUE(dynalite->Put(kTable, { SongAttributes("1") }));
    // Nothing listens on this port, so the connection itself fails, and that must end in the error
    // state like a bad reply does.
    CatalogueRig rig("http://127.0.0.1:" + std::to_string(test_support::UnusedLoopbackPort()));
    ASSERT_TRUE(rig.LoadCatalogue());
    EXPECT_EQ(SongsData::songsloadedstate, State::error);
    EXPECT_TRUE(SongsData::songList.empty());

    rig.aws->endpoint = dynalite->endpoint();
    rig.loader->OKLoadSongs();
    EXPECT_EQ(SongsData::songsloadedstate, State::loading);
    ASSERT_TRUE(rig.LoadCatalogue());
    EXPECT_EQ(SongsData::songsloadedstate, State::loaded);
    EXPECT_EQ(SongsData::songList.size(), 1u);
}
