// The ten tune slots: slot names, the tune string's exact form and its number format, and malformed
// stored tunes, over a real settings file.

#include "core/prefs.h"
#include "prefs_fixture.h"

#include <clocale>
#include <locale>

namespace {

// Saves tunes with Prefs::SaveTuneInSlot, reopens the settings file, and checks both the exact
// text and what Prefs::LoadSong makes of it. Slot n has two keys, "Slot_n" for the title and
// "SlotSong_n" for the tune, and the title of slots 1 to 10 is also held in Globals::tuneSlot[n -
// 1]. An event is written as four pieces, each ended by a comma: index, n_e, mn and time. Tests of
// odd or malformed texts skip the save and put the text in with Stored(). MiddleC() supplies the
// two-event tune that several tests share.
Tune MiddleC() { return Tune { { 0, { 1, 60, 0.0f } }, { 1, { 0, 60, 0.75f } } }; }

TEST_F(PrefsTest, SlotsNeverSavedAreEmptyAndHoldNoTune)
{
    // SetUp has already filled the titles with "Empty", so without this other text the check below
    // would pass even if LoadRecordedSlots did nothing.
    Globals::tuneSlot.fill("stale");
    Prefs::LoadRecordedSlots();
    for (int n = 1; n <= 10; ++n) {
        EXPECT_EQ(Globals::tuneSlot[static_cast<size_t>(n - 1)], "Empty");
        EXPECT_FALSE(Prefs::LoadSong(n).has_value());
    }
}

TEST_F(PrefsTest, SavingSlot3StoresNameAndTuneTogetherAndReadsBack)
{
    Tune tune = MiddleC();
    // This time and the next have more than 7 significant digits, so the text rounds them:
    // 1.2345678 becomes 1.234568 and 123.456789 becomes 123.4568.
    tune[2] = { 1, 64, 1.2345678f };
    tune[3] = { 0, 64, 123.456789f };
    Prefs::SaveTuneInSlot(3, "Für Elise, take 2", tune);
    EXPECT_EQ(Globals::tuneSlot[2], "Für Elise, take 2");

    Restart();
    EXPECT_EQ(m_store->GetString("Slot_3"), "Für Elise, take 2");
    EXPECT_EQ(m_store->GetString("SlotSong_3"),
        "Key:0,n_e:1,mn:60,et:0,Key:1,n_e:0,mn:60,et:0.75,Key:2,n_e:1,mn:64,et:1.234568,Key:3,n_e:0,mn:64,et:123.4568,");
    Prefs::LoadRecordedSlots();
    EXPECT_EQ(Globals::tuneSlot[2], "Für Elise, take 2");
    EXPECT_EQ(Globals::tuneSlot[3], "Empty");

    // What comes back is the rounded tune, not the one that was saved, so the expected times are
    // those of the text.
    Tune expected = MiddleC();
    expected[2] = { 1, 64, 1.234568f };
    expected[3] = { 0, 64, 123.4568f };
    EXPECT_EQ(Prefs::LoadSong(3), expected);
}

// Titles sit at index n - 1, so slot 11 would need index 10 and slot 0 index -1, both outside the
// array of ten. The title list must stay as it was, while the keys are written and the tune of
// slot 11 can still be loaded.
TEST_F(PrefsTest, SlotNumbersOutsideTheTenWriteKeysButNoTitle)
{
    Prefs::SaveTuneInSlot(11, "eleven", MiddleC());
    Prefs::SaveTuneInSlot(0, "zero", MiddleC());
    EXPECT_EQ(Globals::tuneSlot, (std::array<std::string, 10> { "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty", "Empty" }));
    Restart();
    EXPECT_EQ(m_store->GetString("Slot_11"), "eleven");
    EXPECT_EQ(m_store->GetString("Slot_0"), "zero");
    EXPECT_EQ(Prefs::LoadSong(11), MiddleC());
}

TEST_F(PrefsTest, AnEmptyTuneIsStoredAsNothingAndReadsAsNoTune)
{
    Prefs::SaveTuneInSlot(5, "silence", Tune {});
    Restart();
    EXPECT_TRUE(m_store->HasKey("SlotSong_5"));
    // An absent key would give the default "x"; the empty result shows that an empty text really
    // was stored.
    EXPECT_EQ(m_store->GetString("SlotSong_5", "x"), "");
    EXPECT_FALSE(Prefs::LoadSong(5).has_value());
}

// The event time's text: at most 7 significant digits, fixed for decimal exponents -4 … 6, otherwise
// exponent notation; and the value it reads back as.
struct TimeCase {
    const char* name;
    float time;
    const char* text;
    float read_back;
};

// Test names in listings show the case name rather than the bytes of the case.
void PrintTo(const TimeCase& c, std::ostream* out) { *out << c.name; }

class EventTimeTest : public PrefsTest, public ::testing::WithParamInterface<TimeCase> { };

TEST_P(EventTimeTest, IsWrittenInTheGeneralFormatAndReadBack)
{
    const TimeCase& c = GetParam();
    Prefs::SaveTuneInSlot(1, "t", Tune { { 0, { 1, 60, c.time } } });
    Restart();
    EXPECT_EQ(m_store->GetString("SlotSong_1"), std::string("Key:0,n_e:1,mn:60,et:") + c.text + ",");
    auto tune = Prefs::LoadSong(1);
    ASSERT_TRUE(tune.has_value());
    // Compared exactly, with no tolerance: 12345678 is written as 1.234568E+07 and must come back
    // as precisely 12345680.
    EXPECT_EQ(tune->at(0).eventtime, c.read_back);
}

// Both changes of notation are tried from each side: 9999999 (exponent 6) stays fixed while 1e7
// becomes 1E+07, and 0.0001 (exponent -4) stays fixed while 1e-05 becomes 1E-05. Trailing zeros
// are not written, and the exponent has a sign and at least two digits.
INSTANTIATE_TEST_SUITE_P(Times, EventTimeTest,
    ::testing::Values(
        TimeCase { "Zero", 0.0f, "0", 0.0f },
        TimeCase { "Half", 0.5f, "0.5", 0.5f },
        TimeCase { "TwoAndAQuarter", 2.25f, "2.25", 2.25f },
        TimeCase { "Tenth", 0.1f, "0.1", 0.1f },
        TimeCase { "Hundred", 100.0f, "100", 100.0f },
        TimeCase { "ThreeMillionths", 3e-06f, "3E-06", 3e-06f },
        TimeCase { "HundredThousandth", 1e-05f, "1E-05", 1e-05f },
        // The float nearest 0.0001 lies just below it; rounded to 7 digits it is fixed notation again.
        TimeCase { "TenThousandth", 0.0001f, "0.0001", 0.0001f },
        TimeCase { "SmallWithSevenDigits", 0.00012345678f, "0.0001234568", 0.0001234568f },
        TimeCase { "RoundedToSevenDigits", 1.2345678f, "1.234568", 1.234568f },
        TimeCase { "LargestFixed", 9999999.0f, "9999999", 9999999.0f },
        TimeCase { "Million", 1e6f, "1000000", 1e6f },
        TimeCase { "TenMillion", 1e7f, "1E+07", 1e7f },
        TimeCase { "LargeRounded", 12345678.0f, "1.234568E+07", 12345680.0f },
        TimeCase { "LargestFloat", 3.4028235e38f, "3.402823E+38", 3.402823e38f },
        TimeCase { "Negative", -1.5f, "-1.5", -1.5f }),
    [](const auto& info) { return std::string(info.param.name); });

// Stored tune texts that are read (labels are not compared, empty pieces are dropped) or refused.
struct TuneTextCase {
    const char* name;
    const char* stored;
    std::optional<Tune> expected; // none: malformed, reads as no tune
};

void PrintTo(const TuneTextCase& c, std::ostream* out) { *out << c.name; }

class TuneTextTest : public PrefsTest, public ::testing::WithParamInterface<TuneTextCase> { };

TEST_P(TuneTextTest, ReadsOrRefusesTheWholeTune)
{
    Stored("SlotSong_4", GetParam().stored);
    // No Restart() is needed, as the store returns a value as soon as it is set. A refused text
    // must give no tune at all, even where its first event is complete, as in FivePieces and
    // RepeatedIndex.
    EXPECT_EQ(Prefs::LoadSong(4), GetParam().expected);
}

// Pieces are counted in fours once the empty ones are gone: ThreePieces stops short of one event,
// and FivePieces begins a second without finishing it. In TimeBeyondFloat, 1E+39 is above the
// largest float, about 3.4E+38.
INSTANTIATE_TEST_SUITE_P(Texts, TuneTextTest,
    ::testing::Values(
        TuneTextCase { "Example", "Key:0,n_e:1,mn:60,et:0,Key:1,n_e:0,mn:60,et:0.75,", MiddleC() },
        TuneTextCase { "LabelsNotCompared", "A:0,B:1,C:60,D:0,E:1,F:0,G:60,H:0.75", MiddleC() },
        TuneTextCase { "EmptyPiecesDropped", ",,Key:0,n_e:1,,mn:60,et:0,Key:1,n_e:0,mn:60,et:0.75", MiddleC() },
        TuneTextCase { "ExponentAccepted", "Key:7,n_e:1,mn:21,et:3E-06,", Tune { { 7, { 1, 21, 3e-06f } } } },
        TuneTextCase { "ThreePieces", "Key:0,n_e:1,mn:60,", std::nullopt },
        TuneTextCase { "FivePieces", "Key:0,n_e:1,mn:60,et:0,Key:1,", std::nullopt },
        TuneTextCase { "PieceWithoutColon", "Key:0,n_e:1,60,et:0,", std::nullopt },
        TuneTextCase { "PieceWithoutValue", "Key:0,n_e:1,mn:,et:0,", std::nullopt },
        TuneTextCase { "IntegerNotANumber", "Key:0,n_e:x,mn:60,et:0,", std::nullopt },
        TuneTextCase { "IndexNotAnInteger", "Key:0.5,n_e:1,mn:60,et:0,", std::nullopt },
        TuneTextCase { "TimeWithTrailingText", "Key:0,n_e:1,mn:60,et:0.5s,", std::nullopt },
        TuneTextCase { "TimeWithComma", "Key:0,n_e:1,mn:60,et:0;5,", std::nullopt },
        TuneTextCase { "TimeInfinite", "Key:0,n_e:1,mn:60,et:inf,", std::nullopt },
        TuneTextCase { "TimeNegativeInfinite", "Key:0,n_e:1,mn:60,et:-infinity,", std::nullopt },
        TuneTextCase { "TimeNaN", "Key:0,n_e:1,mn:60,et:nan,", std::nullopt },
        TuneTextCase { "TimeBeyondFloat", "Key:0,n_e:1,mn:60,et:1E+39,", std::nullopt },
        TuneTextCase { "RepeatedIndex", "Key:0,n_e:1,mn:60,et:0,Key:0,n_e:0,mn:60,et:1,", std::nullopt }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsTest, AMalformedTuneIsLoggedOnce)
{
    Stored("SlotSong_9", "Key:0,n_e:1,mn:60,");
    EXPECT_FALSE(Prefs::LoadSong(9).has_value());
    EXPECT_FALSE(Prefs::LoadSong(9).has_value());
    // Both loads fail, but the second adds no line, so a slot that is read again and again does
    // not fill the log.
    EXPECT_EQ(LogLinesWith("\"SlotSong_9\" is malformed"), 1u);
}

// A language whose decimal separator is "," must not change what is written or how it is read.
TEST_F(PrefsTest, NumbersIgnoreTheLocale)
{
    const char* chosen = nullptr;
    for (const char* name : { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8" })
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    if (!chosen)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // std::locale throws for a name the system lacks, so the loop above has to find an installed
    // one first. Making it global affects newly made C++ streams as well as the C functions.
    std::locale::global(std::locale(chosen));
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    Tune tune { { 0, { 1, 60, 0.75f } }, { 1, { 0, 60, 1.5e-05f } }, { 2, { 1, 61, 1234.5f } } };
    Prefs::SaveTuneInSlot(2, "comma land", tune);
    Restart();
    std::string stored = m_store->GetString("SlotSong_2");
    auto loaded = Prefs::LoadSong(2);
    // The locale belongs to the whole process, so it is put back before the checks; later tests
    // would otherwise run with a decimal comma.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");

    EXPECT_EQ(stored, "Key:0,n_e:1,mn:60,et:0.75,Key:1,n_e:0,mn:60,et:1.5E-05,Key:2,n_e:1,mn:61,et:1234.5,");
    EXPECT_EQ(loaded, tune);
}

}
