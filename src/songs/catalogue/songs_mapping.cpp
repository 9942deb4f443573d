/*
 * Converts a database item to app data in two steps, each of which returns an error instead of a
 * partly read result. ReadSongsItem runs one typed reader per attribute; the readers find the
 * attribute through Attribute, unwrap its type tag through Tagged, and write to their target only
 * on success. ToSongItem then parses the date text, works out the average rating and copies the
 * other fields it needs. An absent attribute counts as success and leaves the target as it was.
 */
#include "songs/catalogue/songs_mapping.h"

#include "songs/catalogue/song_date_parser.h"

#include <charconv>

namespace {

using platform::Error;
using platform::ErrorOr;

// The attribute's typed value ({"S": ...}), or null when absent or NULL.
const nlohmann::json* Attribute(const nlohmann::json& item, const char* name)
{
    auto it = item.find(name);
    if (it == item.end() || (it->is_object() && it->contains("NULL")))
        return nullptr;
    // The pointer refers into item, so it is valid only while item lives unchanged.
    return &*it;
}

Error WrongType(const char* name) { return Error { std::string("attribute ") + name + " has the wrong type" }; }

// The value under the type tag, or null when the attribute is of another type.
const nlohmann::json* Tagged(const nlohmann::json& attribute, const char* tag, bool (nlohmann::json::*is_kind)() const noexcept)
{
    if (!attribute.is_object())
        return nullptr;
    auto value = attribute.find(tag);
    return value != attribute.end() && ((*value).*is_kind)() ? &*value : nullptr;
}

ErrorOr<void> ReadString(const nlohmann::json& item, const char* name, std::string& into)
{
    const auto* attribute = Attribute(item, name);
    if (!attribute)
        return {};
    const auto* value = Tagged(*attribute, "S", &nlohmann::json::is_string);
    if (!value)
        return WrongType(name);
    into = value->get<std::string>();
    return {};
}

ErrorOr<void> ReadInt(const nlohmann::json& item, const char* name, int& into)
{
    const auto* attribute = Attribute(item, name);
    if (!attribute)
        return {};
    // DynamoDB sends numbers as text, {"N": "12"}, hence the test for a string.
    const auto* value = Tagged(*attribute, "N", &nlohmann::json::is_string);
    if (!value)
        return WrongType(name);
    const std::string& text = value->get_ref<const std::string&>();
    int number = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // from_chars stops at the first character it cannot use: "12.5" yields 12 with end at the dot,
    // so end has to be checked as well as error, which covers empty and out-of-range text.
    if (error != std::errc() || end != text.data() + text.size())
        return Error { std::string("attribute ") + name + " is not an integer: " + text };
    into = number;
    return {};
}

ErrorOr<void> ReadBool(const nlohmann::json& item, const char* name, bool& into)
{
    const auto* attribute = Attribute(item, name);
    if (!attribute)
        return {};
    if (const auto* value = Tagged(*attribute, "BOOL", &nlohmann::json::is_boolean)) {
        into = value->get<bool>();
        return {};
    }
    if (const auto* value = Tagged(*attribute, "N", &nlohmann::json::is_string); value && (*value == "0" || *value == "1")) {
        into = *value == "1";
        return {};
    }
    return WrongType(name);
}

}

ErrorOr<AWS::Songs> ReadSongsItem(const nlohmann::json& item)
{
    AWS::Songs songs;
    std::string date;
    // All the readers run before the loop starts, and when several fail the one listed first is
    // reported.
    for (auto result : {
             ReadString(item, "id", songs.id),
             ReadString(item, "Category", songs.Category),
             ReadInt(item, "Credits", songs.Credits),
             ReadString(item, "DateSubmitted", date),
             ReadString(item, "MidiFileLink", songs.MidiFileLink),
             ReadInt(item, "NoStreams", songs.NoStreams),
             ReadInt(item, "RatesNo", songs.RatesNo),
             ReadInt(item, "RatingTotal", songs.RatingTotal),
             ReadString(item, "SongDesc", songs.SongDesc),
             ReadString(item, "SongTitle", songs.SongTitle),
             ReadBool(item, "Visible", songs.Visible),
         }) {
        if (result.is_error())
            return result.error();
    }
    // ReadString leaves date empty for an absent attribute too; testing for presence keeps
    // DateSubmitted unset then, so ToSongItem skips the parse. An attribute that is present but
    // empty is parsed and refused.
    if (Attribute(item, "DateSubmitted"))
        songs.DateSubmitted = std::move(date);
    return songs;
}

float AverageRating(int ratingtotal, int ratesno)
{
    if (ratesno <= 0)
        return 0.0f;
    // Both sides are converted so that 9 stars over 2 votes give 4.5, not the 4 of integer
    // division.
    return static_cast<float>(ratingtotal) / static_cast<float>(ratesno);
}

ErrorOr<SongItem> ToSongItem(const AWS::Songs& songs)
{
    SongItem item;
    if (songs.DateSubmitted) {
        auto date = ParseSongDate(*songs.DateSubmitted);
        if (!date)
            return Error { "DateSubmitted is not a date: " + *songs.DateSubmitted };
        item.date = *date;
    }
    // Visible is not carried over, so a caller that needs it must read it from songs.
    item.recno = songs.id;
    item.SongDesc = songs.SongDesc;
    item.SongTitle = songs.SongTitle;
    item.nostreams = songs.NoStreams;
    item.ratingtotal = songs.RatingTotal;
    item.ratesno = songs.RatesNo;
    item.category = songs.Category;
    item.midifilelink = songs.MidiFileLink;
    item.credits = songs.Credits;
    item.rateing = AverageRating(songs.RatingTotal, songs.RatesNo);
    return item;
}
