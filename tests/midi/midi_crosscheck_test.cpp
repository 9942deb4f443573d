// The reader against an independent one (Debian's mido), and the inspector tool end to end, both on
// files written by the test writer into a temporary folder.

#include "run_process.h"
#include "sample_songs.h"
#include "songs/midi/midi_file.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Gives a test its own folder and writes song bytes into it, so that another process can open by
// path the same bytes the reader takes from memory. Both suites below are aliases of this fixture.
class SongFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs that run side by side apart, and the test name
        // separates the tests of one run.
        m_dir = std::filesystem::temp_directory_path() / ("tastivo-midi-check-" + std::to_string(getpid()) + "-"
            + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Returns the path as a string, ready for a command line. The stream is a temporary that
    // closes at the end of its statement, so the data is written out before another process opens
    // the path.
    std::string Write(const std::string& name, const smf::Bytes& bytes)
    {
        auto path = m_dir / (name + ".mid");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    std::filesystem::path m_dir;
};

using MidoCrossCheck = SongFiles;

TEST_F(MidoCrossCheck, SameNoteCountsAndTicksPerTrack)
{
    // If the import fails there is nothing to compare with, so the test is skipped rather than
    // failed.
    if (RunProcess({ "/usr/bin/python3", "-c", "import mido" }).exitCode != 0)
        GTEST_SKIP() << "/usr/bin/python3 has no mido (Debian package python3-mido)";

    for (auto const& song : smf::SampleSongs()) {
        SCOPED_TRACE(song.name);
        auto report = RunProcess({ "/usr/bin/python3", MIDO_REPORT_SCRIPT, Write(song.name, song.bytes) });
        ASSERT_EQ(report.exitCode, 0) << report.output;
        auto mido = nlohmann::json::parse(report.output);

        auto file = MidiFile::Read(song.bytes);
        ASSERT_FALSE(file.is_error()) << file.error().message;
        auto& tracks = file.value().Tracks();
        // This must stop the test on a mismatch, since the loop indexes both lists with the same
        // t.
        ASSERT_EQ(tracks.size(), mido["tracks"].size());
        for (std::size_t t = 0; t < tracks.size(); ++t) {
            int noteOns = 0, noteOffs = 0;
            std::vector<long long> ticks;
            long long now = 0;
            for (auto const& event : tracks[t].MidiEvents) {
                // Summing the deltas gives absolute ticks: deltas 0, 96, 0 become 0, 96, 96.
                now += static_cast<long long>(event.deltaTime);
                ticks.push_back(now);
                // The reader turns a note-on of velocity zero into Note_Off, so the counts agree
                // only if the script counts such a note as an off too.
                noteOns += event.midiChannelEvent == MidiChannelEvent::Note_On;
                noteOffs += event.midiChannelEvent == MidiChannelEvent::Note_Off;
            }
            auto& expected = mido["tracks"][t];
            EXPECT_EQ(noteOns, expected["note_ons"].get<int>()) << "track " << t;
            EXPECT_EQ(noteOffs, expected["note_offs"].get<int>()) << "track " << t;
            EXPECT_EQ(ticks, expected["ticks"].get<std::vector<long long>>()) << "track " << t;
        }
    }
}

using Inspector = SongFiles;

TEST_F(Inspector, PrintsHeaderTracksAndMergedEvents)
{
    // The list is kept in a local because song refers into it.
    auto songs = smf::SampleSongs();
    auto& song = songs[1];
    auto run = RunProcess({ TASTIVO_MIDI_TOOL, Write(song.name, song.bytes) });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto out = nlohmann::json::parse(run.output);

    auto file = MidiFile::Read(song.bytes);
    ASSERT_FALSE(file.is_error());
    auto& tracks = file.value().Tracks();
    EXPECT_EQ(out["header"]["format"], "MultiTrack");
    EXPECT_EQ(out["header"]["tracks"], tracks.size());
    EXPECT_EQ(out["header"]["DeltaTiming"], 96);
    EXPECT_EQ(out["header"]["TimeFormat"], "TicksPerBeat");
    std::size_t events = 0;
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        EXPECT_EQ(out["tracks"][t]["NotesPlayed"], tracks[t].NotesPlayed);
        EXPECT_EQ(out["tracks"][t]["Programs"], tracks[t].Programs);
        EXPECT_EQ(out["tracks"][t]["TotalTime"], tracks[t].TotalTime);
        events += tracks[t].EventCount();
    }
    auto& merged = out["events"];
    // Merging may neither drop nor add an event, so the merged size is the sum over the tracks.
    ASSERT_EQ(merged.size(), events);
    for (std::size_t i = 1; i < merged.size(); ++i) {
        ASSERT_GE(merged[i]["ticks"], merged[i - 1]["ticks"]);
        ASSERT_GE(merged[i]["sampleTime"], merged[i - 1]["sampleTime"]);
    }
    EXPECT_EQ(out["EndSampleTime"], merged.back()["sampleTime"]);
    EXPECT_EQ(merged[0]["metaEvent"], "Sequence_Number");
}

TEST_F(Inspector, PlayPrintsEveryNoteCallbackOnce)
{
    auto song = smf::SampleSongs()[2];
    auto run = RunProcess({ TASTIVO_MIDI_TOOL, "--play", "735", Write(song.name, song.bytes) });
    ASSERT_EQ(run.exitCode, 0) << run.output;
    auto out = nlohmann::json::parse(run.output);
    auto& tracks = out["tracks"];
    int noteOns = 0, noteOffs = 0;
    long long previous = -1;
    for (auto const& callback : out["play"]) {
        noteOns += callback["callback"] == "NoteOn";
        noteOffs += callback["callback"] == "NoteOff";
        // Callbacks carry the clock at the start of the 735-sample step that raised them, so the
        // times are 0, 735, 1470 and so on.
        ASSERT_EQ(callback["sampleTime"].get<long long>() % 735, 0);
        ASSERT_GE(callback["sampleTime"].get<long long>(), previous);
        previous = callback["sampleTime"];
    }
    // NotesPlayed also counts note-ons of velocity zero, so this equality needs a song that ends
    // its notes with real note-off messages.
    EXPECT_EQ(noteOns, tracks[0]["NotesPlayed"].get<int>());
    EXPECT_EQ(noteOffs, noteOns);
}

TEST_F(Inspector, BrokenFileFailsWithItsError)
{
    auto bytes = smf::SampleSongs()[0].bytes;
    // Without its last three bytes the file is shorter than the length its last track declares,
    // which is the error looked for below.
    bytes.resize(bytes.size() - 3);
    auto run = RunProcess({ TASTIVO_MIDI_TOOL, Write("broken", bytes) });
    EXPECT_NE(run.exitCode, 0);
    // The tool still prints JSON when it fails, with the message under "error".
    auto out = nlohmann::json::parse(run.output);
    EXPECT_NE(out["error"].get<std::string>().find("runs past the end"), std::string::npos);
}

}
