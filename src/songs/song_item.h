#pragma once
// The in-memory song record: a snapshot of one item of the song table, taken at fetch time.

#include <compare>
#include <string>

// A date and time of day without a time zone, as the table's "DateSubmitted" text gives it.
struct SongDate {
    int year { 1 };
    int month { 1 };
    int day { 1 };
    int hour { 0 };
    int minute { 0 };
    int second { 0 };

    auto operator<=>(const SongDate&) const = default;
};

struct SongItem {
    std::string recno;
    std::string SongDesc;
    std::string SongTitle;
    int nostreams { 0 };
    int ratingtotal { 0 };
    int ratesno { 0 };
    std::string category;
    SongDate date;
    std::string midifilelink;
    int credits { 0 };
    float rateing { 0.0f };
};
