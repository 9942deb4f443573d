#pragma once
// The catalogue part of the song state as JSON, for the app's state dump: the load state by name and
// every field of each SongItem in songList. Credentials are not part of the song state, so they never
// appear here.

#include <nlohmann/json.hpp>

nlohmann::json SongsDataToJson();
