#pragma once
// A minimal Standard MIDI File writer: format 1, a conductor track (title, time signature, tempo map)
// and note tracks. Times are in ticks of the file's division.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_songs {

struct NoteEvent {
    std::uint32_t start;
    std::uint32_t length;
    int note;
    int velocity;
};

struct TempoChange {
    std::uint32_t tick;
    double beats_per_minute;
};

struct SmfTrack {
    std::string name;
    int channel { 0 };
    int program { 0 };
    std::vector<NoteEvent> notes;
};

struct SmfSong {
    std::string title;
    int division { 480 };
    int numerator { 4 };
    int denominator { 4 };
    std::vector<TempoChange> tempo;
    std::vector<SmfTrack> tracks;
};

std::vector<std::uint8_t> WriteSmf(const SmfSong& song);

}
