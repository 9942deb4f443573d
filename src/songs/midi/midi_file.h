#pragma once
// A Standard MIDI File read whole into memory: its header, its tracks of events and its tempo defaults.
// Reading is all-or-nothing: a malformed file yields an error and no MidiFile. The bytes read are
// untrusted (songs come from addresses in a shared table), so every length is checked against the input.

#include "platform/system/error_or.h"
#include "songs/midi/midi_track.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class MidiFile {
public:
    // Reads the whole stream; fails with "Not a valid midi file!", "Invalid track!" or a message that
    // names what else is malformed.
    static platform::ErrorOr<MidiFile> Read(std::span<const std::uint8_t> aStream);
    // The same for a named resource of the asset folder.
    static platform::ErrorOr<MidiFile> Read(std::string_view filename);
    // Whether the named resource begins with a MIDI header chunk's identifier.
    static bool isValidMidiFile(std::string_view filename);

    // Events point into the file's own data store, so a MidiFile moves but is never copied.
    MidiFile(MidiFile&&) = default;
    MidiFile& operator=(MidiFile&&) = default;
    MidiFile(const MidiFile&) = delete;
    MidiFile& operator=(const MidiFile&) = delete;

    bool SequencerReady() const { return sequenceReadyFormat; }
    void SetSequencerReady(bool ready) { sequenceReadyFormat = ready; }
    std::vector<MidiTrack>& Tracks() { return tracks; }
    const std::vector<MidiTrack>& Tracks() const { return tracks; }
    const ::MidiHeader& MidiHeader() const { return mheader; }

    double BeatsPerMinute() const { return BPM; }
    void SetBeatsPerMinute(double beatsPerMinute);
    std::uint32_t MicroSecondsPerQuarterNote() const { return MPQN; }
    void SetMicroSecondsPerQuarterNote(std::uint32_t microSeconds);

    // Merges every track into one, ordered by time, then track, then file order.
    void CombineTracks();

    std::vector<const MidiEvent*> getAllMidiEventsofType(MidiChannelEvent eventChannelType, MidiMetaEvent eventMetaType) const;
    std::vector<const MidiEvent*> getAllMidiEventsofType(
        std::uint8_t channel, MidiChannelEvent eventChannelType, MidiMetaEvent eventMetaType) const;

private:
    friend class MidiFileReader;
    MidiFile() = default;

    double BPM { 120.0 };
    std::uint32_t MPQN { 500000 };
    bool sequenceReadyFormat { false };
    ::MidiHeader mheader;
    std::vector<MidiTrack> tracks;
    // The data bytes of every meta event, which the events view; sized once, so it never moves.
    std::vector<std::uint8_t> metaData;
};
