/*
 * Builds the JSON from the static fields of SongsData, taking the state and songs as they are at
 * the moment of the call. SongsDataToJson converts the songs in list order through SongItemToJson,
 * and the dates and the load state become text on the way.
 */
#include "songs/catalogue/songs_data_json.h"

#include "songs/songs_data.h"

#include <cstdio>

namespace {

const char* StateName(SongsData::SongsLoadedState state)
{
    switch (state) {
    case SongsData::SongsLoadedState::loading: return "loading";
    case SongsData::SongsLoadedState::loaded: return "loaded";
    case SongsData::SongsLoadedState::error: return "error";
    case SongsData::SongsLoadedState::none: return "none";
    }
    return "none";
}

std::string DateText(const SongDate& d)
{
    // A four-digit year gives 19 characters plus the terminator; snprintf cuts off whatever would
    // not fit.
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

nlohmann::json SongItemToJson(const SongItem& song)
{
    return {
        { "recno", song.recno },
        { "SongDesc", song.SongDesc },
        { "SongTitle", song.SongTitle },
        { "nostreams", song.nostreams },
        { "ratingtotal", song.ratingtotal },
        { "ratesno", song.ratesno },
        { "category", song.category },
        { "date", DateText(song.date) },
        { "midifilelink", song.midifilelink },
        { "credits", song.credits },
        { "rateing", song.rateing },
    };
}

}

nlohmann::json SongsDataToJson()
{
    // Starting from an explicit array makes an empty song list come out as [] and not as null.
    nlohmann::json songs = nlohmann::json::array();
    for (const auto& song : SongsData::songList)
        songs.push_back(SongItemToJson(song));
    return { { "songsloadedstate", StateName(SongsData::songsloadedstate) }, { "songList", std::move(songs) } };
}
