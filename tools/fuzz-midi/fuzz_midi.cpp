// libFuzzer target for the MIDI reader and the sequencer that plays what it reads. Every input is read;
// a file that reads is merged, converted and played through in bounded steps, with a seek forward and
// back, so that the whole path a downloaded song takes is checked by the address and behaviour sanitizers.

#include "songs/midi/midi_sequencer.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto read = MidiFile::Read(std::span(data, size));
    if (read.is_error())
        return 0;
    auto file = std::make_shared<MidiFile>(read.release_value());
    unsigned touched = 0;
    for (auto const& track : file->Tracks())
        for (auto const& event : track.MidiEvents)
            touched += event.Parameters()[0].index() + static_cast<unsigned>(event.GetControllerType() == ControllerType::Unknown);

    MidiSequencer sequencer(44100);
    if (!sequencer.LoadMidi(file))
        return 0;
    int notes = 0;
    sequencer.NoteOnEvent.Subscribe([&](int, int, int) { ++notes; });
    sequencer.NoteOffEvent.Subscribe([&](int, int) { --notes; });
    sequencer.MuteChannel(static_cast<int>(touched % 17));
    sequencer.Play();
    // About sixty advances cover the song whatever its length.
    const int step = std::max(1, sequencer.EndSampleTime() / 60);
    for (int i = 0; i < 70 && sequencer.isPlaying(); ++i) {
        sequencer.ProcessFrame(step);
        if (i == 20)
            sequencer.SetTime(std::chrono::duration<double>(sequencer.EndTime().count() * 0.75));
        if (i == 30)
            sequencer.SetTime(std::chrono::duration<double>(0.5));
    }
    return notes == 12345 ? 1 : 0;
}
