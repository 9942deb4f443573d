#pragma once
// Reads the song table's "DateSubmitted" text into a SongDate. Accepted forms:
//
//   ISO 8601:  2019-03-07, 2019-03-07T14:05, 2019-03-07T14:05:09, 2019-03-07T14:05:09.123
//              (a space may stand for the "T"; a trailing "Z" or "+01:00"-style offset is read and
//              dropped, the clock time is kept as written, since a SongDate has no time zone)
//   US style:  3/7/2019, 3/7/2019 2:05:09 PM, 3/7/2019 2:05 pm, 3/7/2019 14:05:09 (24-hour clock
//              when no AM/PM follows)
//
// The text is the same whatever the device's language, so the parse does not depend on the locale.
// Surrounding white space is ignored; anything else, or a value out of range (month 13, 30 February,
// hour 24), is not a date.

#include "songs/song_item.h"

#include <optional>
#include <string_view>

std::optional<SongDate> ParseSongDate(std::string_view text);
