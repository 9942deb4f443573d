// Reading scanned items: defaults for absent attributes, the boolean's two stored forms, and the items
// that cannot be read.

#include "songs/catalogue/songs_mapping.h"

#include <gtest/gtest.h>

// Checks the two steps that turn a scanned item into a song: ReadSongsItem reads the typed
// attributes, and ToSongItem builds the SongItem from them, including date and average rating.
// Either step can fail, so the tests check is_error() before using a value.
TEST(SongsMapping, AbsentAttributesKeepTheirDefaults)
{
    auto songs = ReadSongsItem(nlohmann::json::parse(R"({"id": {"S": "9"}, "SongTitle": {"S": "T"}, "SongDesc": {"NULL": true}})"));
    ASSERT_FALSE(songs.is_error()) << songs.error().message;
    EXPECT_FALSE(songs.value().DateSubmitted.has_value());
    auto item = ToSongItem(songs.value());
    ASSERT_FALSE(item.is_error());
    EXPECT_EQ(item.value().recno, "9");
    EXPECT_EQ(item.value().SongTitle, "T");
    // The attribute is present as {"NULL": true}, which counts as absent and not as a wrong type.
    EXPECT_EQ(item.value().SongDesc, "");
    EXPECT_EQ(item.value().nostreams, 0);
    EXPECT_EQ(item.value().date, SongDate {});
    EXPECT_EQ(item.value().rateing, 0.0f);
}

TEST(SongsMapping, AverageRatingInSinglePrecision)
{
    EXPECT_EQ(AverageRating(9, 2), 4.5f);
    // The comparison is exact, without a tolerance, so the result must equal the float quotient.
    EXPECT_EQ(AverageRating(10, 3), 10.0f / 3.0f);
    // A vote count of zero or below gives 0, whatever the total.
    EXPECT_EQ(AverageRating(7, 0), 0.0f);
    EXPECT_EQ(AverageRating(7, -1), 0.0f);
}

TEST(SongsMapping, VisibleReadsBooleanOrZeroOne)
{
    for (auto [text, expected] : std::initializer_list<std::pair<const char*, bool>> {
             { R"({"BOOL": true})", true }, { R"({"BOOL": false})", false }, { R"({"N": "1"})", true }, { R"({"N": "0"})", false } }) {
        auto songs = ReadSongsItem({ { "id", { { "S", "1" } } }, { "Visible", nlohmann::json::parse(text) } });
        ASSERT_FALSE(songs.is_error()) << text;
        EXPECT_EQ(songs.value().Visible, expected) << text;
    }
}

TEST(SongsMapping, UnreadableItems)
{
    // Each text breaks one rule: the id must be a string, counts must be whole and fit an int
    // (99999999999 is above 2147483647), digits stored as S are not a number, Visible takes no
    // text, and a value needs its type tag.
    for (const char* text : {
             R"({"id": {"N": "1"}})",
             R"({"id": {"S": "1"}, "NoStreams": {"N": "1.5"}})",
             R"({"id": {"S": "1"}, "NoStreams": {"N": "99999999999"}})",
             R"({"id": {"S": "1"}, "RatesNo": {"S": "2"}})",
             R"({"id": {"S": "1"}, "Visible": {"S": "yes"}})",
             R"({"id": {"S": "1"}, "SongTitle": "bare"})",
         }) {
        EXPECT_TRUE(ReadSongsItem(nlohmann::json::parse(text)).is_error()) << text;
    }
    // The first step keeps the date as text, so "soon" passes it and is refused only by
    // ToSongItem.
    auto bad_date = ReadSongsItem(nlohmann::json::parse(R"({"id": {"S": "1"}, "DateSubmitted": {"S": "soon"}})"));
    ASSERT_FALSE(bad_date.is_error());
    EXPECT_TRUE(ToSongItem(bad_date.value()).is_error());
}
