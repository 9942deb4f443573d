// tastivo-midi: prints what the app reads from a MIDI file, as JSON, for people who debug songs.
//
//   tastivo-midi FILE               header, per-track statistics, the merged events with their ticks and
//                                   sample times, and the song's end
//   tastivo-midi --play N FILE      also runs the song through the sequencer in advances of N samples and
//                                   lists every note callback with the clock of the advance that raised it
//
// A file the app would refuse prints {"error": ...} and exits with status 1.

#include "songs/midi/midi_sequencer.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iostream>
#include <iterator>

namespace {

constexpr int kSampleRate = 44100;

int Fail(const std::string& message)
{
    std::cout << nlohmann::json { { "error", message } }.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 1;
}

nlohmann::json Header(const MidiFile& file)
{
    auto const& header = file.MidiHeader();
    return { { "format", ToString(header.MidiFormat) }, { "tracks", file.Tracks().size() },
        { "DeltaTiming", header.DeltaTiming }, { "TimeFormat", ToString(header.TimeFormat) } };
}

nlohmann::json Tracks(const MidiFile& file)
{
    auto tracks = nlohmann::json::array();
    for (auto const& track : file.Tracks())
        tracks.push_back({ { "NotesPlayed", track.NotesPlayed }, { "Programs", track.Programs },
            { "DrumPrograms", track.DrumPrograms }, { "TotalTime", track.TotalTime } });
    return tracks;
}

nlohmann::json Play(MidiSequencer& sequencer, int frames)
{
    auto callbacks = nlohmann::json::array();
    sequencer.NoteOnEvent.Subscribe([&](int channel, int note, int velocity) {
        callbacks.push_back({ { "sampleTime", sequencer.SampleTime() }, { "callback", "NoteOn" }, { "channel", channel },
            { "note", note }, { "velocity", velocity } });
    });
    sequencer.NoteOffEvent.Subscribe([&](int channel, int note) {
        callbacks.push_back({ { "sampleTime", sequencer.SampleTime() }, { "callback", "NoteOff" }, { "channel", channel },
            { "note", note } });
    });
    sequencer.Play();
    // One advance more than the song needs, plus the one that finds the end.
    const long long advances = sequencer.EndSampleTime() / frames + 2;
    for (long long i = 0; i < advances && sequencer.isPlaying(); ++i)
        sequencer.ProcessFrame(frames);
    return callbacks;
}

}

int main(int argc, char** argv)
{
    CLI::App app { "Print a MIDI file as the app reads and sequences it, as JSON" };
    std::string path;
    int playFrames = 0;
    app.add_option("FILE", path, "Standard MIDI File")->required();
    app.add_option("--play", playFrames, "Play the song in advances of this many samples and list the note callbacks")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Fail("cannot open " + path);
    std::vector<std::uint8_t> bytes { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    auto read = MidiFile::Read(bytes);
    if (read.is_error())
        return Fail(read.error().message);
    auto file = std::make_shared<MidiFile>(read.release_value());

    nlohmann::json out { { "header", Header(*file) }, { "tracks", Tracks(*file) } };

    // Absolute ticks come from the merged deltas, before the sequencer turns them into samples.
    file->CombineTracks();
    std::vector<double> ticks;
    double now = 0;
    for (auto const& track : file->Tracks())
        for (auto const& event : track.MidiEvents)
            ticks.push_back(now += event.deltaTime);

    MidiSequencer sequencer(kSampleRate);
    if (!sequencer.LoadMidi(file))
        return Fail("the sequencer cannot play this file (no events, DeltaTiming 0, or longer than its clock)");

    auto events = nlohmann::json::array();
    auto const& merged = file->Tracks()[0].MidiEvents;
    for (std::size_t i = 0; i < merged.size(); ++i) {
        auto const& event = merged[i];
        events.push_back({ { "ticks", ticks[i] }, { "sampleTime", event.deltaTime },
            { "channelEvent", ToString(event.midiChannelEvent) }, { "channel", event.channel },
            { "parameter1", event.parameter1 }, { "parameter2", event.parameter2 },
            { "metaEvent", ToString(event.midiMetaEvent) } });
    }
    out["events"] = std::move(events);
    out["EndSampleTime"] = sequencer.EndSampleTime();
    out["EndTime"] = sequencer.EndTime().count();
    if (playFrames > 0)
        out["play"] = Play(sequencer, playFrames);

    std::cout << out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
    return 0;
}
