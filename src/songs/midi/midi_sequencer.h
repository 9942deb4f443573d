#pragma once
// Plays a MidiFile as a stream of callbacks on a clock counted in samples. Every event's time is
// converted to samples once, when the file is loaded (tempo changes included), so an advance only compares
// precomputed times with the clock. It makes no sound itself; the song player turns its note callbacks
// into lit keys and voices.

#include "songs/midi/event_handlers.h"
#include "songs/midi/midi_file.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

struct CONSTS {
    static constexpr double BeatsPerMinute = 120.0;
};

// The events due in one advance: a run of consecutive events of the loaded track.
struct MidiSequencerEvent {
    std::span<const MidiEvent> Events;
};

class MidiSequencer {
public:
    explicit MidiSequencer(int aSampleRate);

    // Each load answers false, leaving the previous file loaded, while playing or when the file cannot be
    // read or played (no events, no ticks per quarter note, or longer than the clock can count).
    bool LoadMidi(std::span<const std::uint8_t> aStream);
    bool LoadMidi(std::string_view file);
    // The sequencer keeps the file and rewrites its events' times to samples the first time it is loaded.
    bool LoadMidi(std::shared_ptr<MidiFile> midi);

    void Play();
    void Stop(bool immediate);

    void ProcessFrame(float deltaTime);
    void ProcessFrame(int framesperBuffer);
    void IncrementSampleCounter(int framesperBuffer);

    bool isPlaying() const { return playing; }
    bool Looping() const { return looping; }
    void SetLooping(bool loop) { looping = loop; }
    int SampleTime() const { return sampleTime; }
    int EndSampleTime() const;

    // Whole seconds of the clock and of the song's end.
    std::chrono::seconds Time() const;
    std::chrono::seconds EndTime() const;
    // Seeks silently: the skipped span raises no note-on, but its note-offs, other channel messages and
    // tempo changes are raised, so that keys lit before the seek are released.
    void SetTime(std::chrono::duration<double> time);

    bool isChannelMuted(int channel) const;
    void MuteChannel(int channel);
    void UnMuteChannel(int channel);
    void MuteAllChannels();
    void UnMuteAllChannels();

    EventHandlers<int, int, int> NoteOnEvent;       // channel, note, velocity
    EventHandlers<int, int> NoteOffEvent;           // channel, note
    EventHandlers<int, int, int> ShortMessageEvent; // Command (status byte), Data1, Data2
    EventHandlers<> PlayEvent;
    EventHandlers<> StopEvent;
    EventHandlers<> FinishedEvent;

private:
    bool ConvertToSamples(MidiFile& midi) const;
    const std::vector<MidiEvent>* LoadedEvents() const;
    void ProcessMidiEvent(MidiFile& midi, const MidiEvent& midiEvent);
    void SilentProcess(int amount);
    void AdvanceClock(int amount);

    std::shared_ptr<MidiFile> _MidiFile;
    std::vector<std::uint8_t> blockList;
    bool playing { false };
    bool looping { false };
    int sampleTime { 0 };
    std::size_t eventIndex { 0 };
    int sampleRate;
};
