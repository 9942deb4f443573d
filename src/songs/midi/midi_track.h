#pragma once
// A track of a MIDI file: its events in order and the statistics the reader keeps while reading them.

#include "songs/midi/midi_event.h"

#include <algorithm>
#include <cstdint>
#include <vector>

struct MidiTrack {
    std::uint32_t NotesPlayed { 0 };
    double TotalTime { 0 };
    std::vector<std::uint8_t> Programs;
    std::vector<std::uint8_t> DrumPrograms;
    std::vector<MidiEvent> MidiEvents;

    std::size_t EventCount() const { return MidiEvents.size(); }
    bool ContainsProgram(std::uint8_t program) const
    {
        return std::find(Programs.begin(), Programs.end(), program) != Programs.end();
    }
    bool ContainsDrumProgram(std::uint8_t drumprogram) const
    {
        return std::find(DrumPrograms.begin(), DrumPrograms.end(), drumprogram) != DrumPrograms.end();
    }
};

struct MidiHeader {
    int DeltaTiming { 0 };
    ::MidiFormat MidiFormat { ::MidiFormat::SingleTrack };
    MidiTimeFormat TimeFormat { MidiTimeFormat::TicksPerBeat };

    // Only the three formats MIDI defines are kept; any other value leaves the format as it was.
    void setMidiFormat(std::uint16_t format)
    {
        if (format <= 2)
            MidiFormat = static_cast<::MidiFormat>(format);
    }
};
