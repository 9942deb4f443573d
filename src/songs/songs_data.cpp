// The ratings string: each rated song as record number ":" rating, the entries joined by ",", in the
// dictionary's order. Example: 17:4,203:5.

#include "songs/songs_data.h"

#include "platform/system/log.h"
#include "platform/system/split.h"

#include <charconv>
#include <string_view>
#include <vector>

namespace {

// A record number holding a separator (or nothing at all) would shift every later piece when the text is
// read back and so make the whole string unreadable; such an entry cannot be stored.
bool IsStorable(const std::string& recno)
{
    return !recno.empty() && recno.find_first_of(":,") == std::string::npos;
}


std::optional<int> ParseInt(std::string_view text)
{
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}

std::string SongsData::GetLine(const RatingsDict& d)
{
    std::string line;
    for (const auto& [recno, rating] : d.entries()) {
        if (!IsStorable(recno)) {
            platform::log::Once(platform::log::Level::Warning, "ratings.unstorable:" + recno, "ratings: the record number \"" + recno + "\" cannot be stored in the ratings string; its rating is not saved");
            continue;
        }
        line += recno;
        line += ':';
        line += std::to_string(rating);
        line += ',';
    }
    while (!line.empty() && line.back() == ',')
        line.pop_back();
    return line;
}

std::optional<RatingsDict> SongsData::GetDict(const std::string& f)
{
    std::vector<std::string_view> pieces = platform::SplitDroppingEmpty(f, ":,");
    if (pieces.size() % 2 != 0)
        return std::nullopt;
    RatingsDict dict;
    for (size_t i = 0; i < pieces.size(); i += 2) {
        auto rating = ParseInt(pieces[i + 1]);
        if (!rating)
            return std::nullopt;
        dict.Set(std::string(pieces[i]), *rating);
    }
    return dict;
}

std::string SongsData::ConvertDictToString()
{
    return GetLine(dict_songrated);
}

void SongsData::ConvertStringToDict(const std::string& s)
{
    auto dict = GetDict(s);
    if (!dict)
        platform::log::Once(platform::log::Level::Warning, "ratings.malformed", "ratings: the stored ratings string is malformed; starting with no ratings");
    dict_songrated = dict.value_or(RatingsDict {});
}
