// The DateSubmitted forms the catalogue accepts, and the texts it refuses.

#include "songs/catalogue/song_date_parser.h"

#include <gtest/gtest.h>

namespace {

// Feeds date texts to ParseSongDate and compares the results with the expected dates, where
// nullopt stands for a refused text. Two families are accepted: year first with dashes, and
// month/day/year with slashes and an optional AM or PM. A missing time or missing seconds read as
// zero.
struct DateCase {
    const char* text;
    std::optional<SongDate> expected;
};

class SongDateParserTest : public testing::TestWithParam<DateCase> { };

}

TEST_P(SongDateParserTest, Reads)
{
    // Comparing optionals covers both outcomes at once: a refused text differs from a date whose
    // fields are all zero.
    EXPECT_EQ(ParseSongDate(GetParam().text), GetParam().expected) << GetParam().text;
}

// Fractions of a second are dropped, and a zone offset is accepted but not applied: 14:05:09+05:30
// stays 14:05:09. 12 AM becomes hour 0, 12:30 pm stays 12:30, and hour 13 with PM is refused. Days
// are checked against the month and leap year. The tests are named by index because the texts hold
// characters that test names may not.
INSTANTIATE_TEST_SUITE_P(Forms, SongDateParserTest,
    testing::Values(
        DateCase { "2019-03-07", SongDate { 2019, 3, 7, 0, 0, 0 } },
        DateCase { "2019-03-07T14:05", SongDate { 2019, 3, 7, 14, 5, 0 } },
        DateCase { "2019-03-07T14:05:09", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "2019-03-07 14:05:09.123", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "2019-03-07T14:05:09Z", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "2019-03-07T14:05:09+05:30", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "  2019-03-07T14:05:09-0800 ", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "3/7/2019 2:05:09 PM", SongDate { 2019, 3, 7, 14, 5, 9 } },
        DateCase { "12/31/2020 12:00:00 AM", SongDate { 2020, 12, 31, 0, 0, 0 } },
        DateCase { "1/1/2021 12:30 pm", SongDate { 2021, 1, 1, 12, 30, 0 } },
        DateCase { "11/5/2018 23:10:00", SongDate { 2018, 11, 5, 23, 10, 0 } },
        DateCase { "2/29/2020", SongDate { 2020, 2, 29, 0, 0, 0 } },
        DateCase { "", std::nullopt },
        DateCase { "not a date", std::nullopt },
        DateCase { "2019-13-01", std::nullopt },
        DateCase { "2019-02-30", std::nullopt },
        DateCase { "2/29/2019", std::nullopt },
        DateCase { "2019-03-07T24:00:00", std::nullopt },
        DateCase { "3/7/2019 13:05:09 PM", std::nullopt },
        DateCase { "3/7/2019 2:05:09 XM", std::nullopt },
        DateCase { "2019-03-07T14:05:09 junk", std::nullopt },
        DateCase { "07.03.2019", std::nullopt }),
    [](const testing::TestParamInfo<DateCase>& info) { return "Case" + std::to_string(info.index); });
