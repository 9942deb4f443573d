// A tune across two runs of the real app binary sharing one --data-dir: the first records it with
// touches, names it on the text keyboard and saves it into slot 4, then quits; the second loads slot 4
// and plays it, and every note sounds at its recorded time, within one frame. The stored text is
// checked in the settings file itself.

#include "platform/audio/decoder.h"
#include "platform/store/settings_store.h"
#include "signal_analysis.h"
#include "support/app_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using nlohmann::json;

constexpr float kFrame = 1.0f / 60;

class TuneAcrossRuns : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("tastivo-tune-e2e-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    // One headless run of the app on the shared data folder; the script is bounded, and the run is
    // stopped after two minutes whatever happens.
    void Run(const std::string& name, const std::string& script, const std::string& extra = "")
    {
        auto script_file = dir / (name + ".txt");
        std::ofstream(script_file) << script;
        std::string command = "timeout 120 " + std::string(TASTIVO_BINARY) + " --headless --size 1920x1080 --data-dir " + (dir / "data").string()
            + " --assets " + TASTIVO_ASSETS_DIR + " --script " + script_file.string() + " " + extra;
        auto run = test_support::RunCommand(command);
        ASSERT_EQ(run.exit_code, 0) << name << ": " << run.output;
    }

    json Dump(const std::string& name) { return json::parse(std::ifstream(dir / (name + ".json"))); }
    std::string DumpLine(const std::string& name) { return "dump " + (dir / (name + ".json")).string() + "\n"; }

    std::filesystem::path dir;
};

using test_support::FindObject;

// A point low on a white key, clear of the black keys.
std::string KeyPoint(const json& layout, const std::string& key)
{
    auto* object = FindObject(layout["scene"], key);
    if (!object)
        return "0 0";
    auto& rect = (*object)["rect"];
    std::ostringstream point;
    point << rect[0].get<float>() + rect[2].get<float>() / 2 << " " << rect[1].get<float>() + rect[3].get<float>() * 0.1f;
    return point.str();
}

// The tune string as it must be stored: per event "Key:", "n_e:", "mn:", "et:" fields, each ending in
// ",", the time with at most 7 significant digits and no trailing zeros.
std::string TuneString(const json& notes)
{
    std::string text;
    char time[32];
    for (auto& e : notes) {
        std::snprintf(time, sizeof time, "%.7G", static_cast<double>(e["eventtime"].get<float>()));
        text += "Key:" + std::to_string(e["index"].get<int>()) + ",n_e:" + std::to_string(e["notevent"].get<int>()) + ",mn:"
            + std::to_string(e["midinoteno"].get<int>()) + ",et:" + time + ",";
    }
    return text;
}

std::vector<std::string> VoiceNames(const json& dump)
{
    std::vector<std::string> names;
    for (auto& voice : dump["pianoKeysAudio"]["voices"])
        names.push_back(voice["name"]);
    return names;
}

TEST_F(TuneAcrossRuns, RecordedSavedQuitLoadedAndPlayedAtTheSameTimes)
{
    Run("layout", "frames 2\n" + DumpLine("layout"));
    auto layout = Dump("layout");
    auto c4 = KeyPoint(layout, "WhiteKey24");
    auto e4 = KeyPoint(layout, "WhiteKey26");

    // Run 1: record C4 then E4, open the slots (save mode), tap slot 4, type "tune_4", enter, quit.
    Run("record",
        "frames 2\ntap RecordIcon\nwait 0.5\ntap RecordAndPlayBtn\nwait 0.7\n"
        "touch-down 1 " + c4 + "\nwait 0.3\ntouch-up 1\nwait 0.2\n"
        "touch-down 1 " + e4 + "\nwait 0.25\ntouch-up 1\nwait 0.3\n"
        "tap RecordAndPlayBtn\nframes 1\n" + DumpLine("recorded") +
        "tap SaveLoadBtn\nwait 0.5\n" + DumpLine("save_mode") +
        "tap Slot4Btn\nframes 1\n" + DumpLine("typing") +
        "tap ButtonRow2_6\ntap ButtonRow2_8\ntap ButtonRow4_7\ntap ButtonRow2_4\n"
        "tap ButtonRow4_1\ntap ButtonRow1_12\ntap ButtonRow4_1\ntap ButtonRow1_5\n"
        "tap ButtonRow3_13\nframes 2\n" + DumpLine("saved") + "key escape\nframes 2\n");

    auto recorded = Dump("recorded")["recorder"]["recordedNotes"];
    ASSERT_EQ(recorded.size(), 5u);
    EXPECT_EQ(recorded[0]["midinoteno"], 60);
    EXPECT_FLOAT_EQ(recorded[0]["eventtime"].get<float>(), 0.5f);
    EXPECT_EQ(recorded[2]["midinoteno"], 64);
    EXPECT_EQ(Dump("save_mode")["tune_slots"]["slotmode"], "SaveTunes");
    EXPECT_EQ(Dump("typing")["text_keyboard"]["showing"], true);
    auto saved = Dump("saved");
    EXPECT_EQ(saved["text_keyboard"]["showing"], false);
    ASSERT_EQ(saved["dialogs"].size(), 1u);
    EXPECT_EQ(saved["dialogs"][0]["title"], "Success");
    EXPECT_EQ(saved["globals"]["tuneSlot4"], "tune_4");

    // The settings file, read after the first run has ended.
    {
        auto store = platform::SettingsStore::Open(dir / "data" / "settings.sqlite3");
        ASSERT_FALSE(store.is_error()) << store.error().message;
        EXPECT_EQ(store.value()->GetString("Slot_4"), "tune_4");
        auto stored = store.value()->GetString("SlotSong_4");
        EXPECT_EQ(stored, TuneString(recorded));
        EXPECT_TRUE(std::regex_match(stored, std::regex(R"((Key:\d+,n_e:[01],mn:\d+,et:[0-9.]+,){5})"))) << stored;
    }

    // Run 2: a new process loads slot 4 and plays it, dumping every frame of the playback.
    std::string play = "frames 2\ntap RecordIcon\nwait 0.5\ntap SaveLoadBtn\nwait 0.5\n" + DumpLine("load_mode") + "tap Slot4Btn\nwait 0.5\n"
        + DumpLine("loaded") + "tap PlayCurrentTuneBtn\n";
    constexpr int kPlayFrames = 110;
    for (int i = 0; i < kPlayFrames; ++i)
        play += DumpLine("play" + std::to_string(i)) + "frames 1\n";
    Run("play", play, "--audio-out " + (dir / "play.wav").string());

    auto load_mode = Dump("load_mode");
    EXPECT_EQ(load_mode["tune_slots"]["slotmode"], "LoadTunes");
    EXPECT_EQ(load_mode["globals"]["tuneSlot4"], "tune_4");
    auto loaded = Dump("loaded")["recorder"]["recordedNotes"];
    ASSERT_EQ(loaded.size(), recorded.size());
    for (size_t i = 0; i < loaded.size(); ++i) {
        EXPECT_EQ(loaded[i]["notevent"], recorded[i]["notevent"]) << i;
        EXPECT_EQ(loaded[i]["midinoteno"], recorded[i]["midinoteno"]) << i;
        EXPECT_NEAR(loaded[i]["eventtime"].get<float>(), recorded[i]["eventtime"].get<float>(), 1e-6) << i;
    }

    // When each press was heard: the first frame its voice exists, measured from the playback's start.
    float start = Dump("play0")["recorder"]["starttime"];
    std::vector<std::vector<std::string>> voices;
    std::vector<float> times;
    for (int i = 0; i < kPlayFrames; ++i) {
        auto frame = Dump("play" + std::to_string(i));
        voices.push_back(VoiceNames(frame));
        times.push_back(frame["time"].get<float>() - start);
    }
    struct Press {
        const char* key;
        float at;
    };
    for (auto press : { Press { "WhiteKey24", recorded[0]["eventtime"] }, Press { "WhiteKey26", recorded[2]["eventtime"] } }) {
        size_t first = 0;
        while (first < voices.size() && std::find(voices[first].begin(), voices[first].end(), press.key) == voices[first].end())
            ++first;
        ASSERT_LT(first, voices.size()) << press.key << " never sounded";
        EXPECT_GE(times[first], press.at - 1e-4f) << press.key;
        EXPECT_LE(times[first], press.at + kFrame + 1e-4f) << press.key;
    }

    // And it is heard: the mix the second run rendered carries C4 after its press, and E4 after its own.
    auto decoded = platform::audio::DecodeFile(dir / "play.wav");
    ASSERT_FALSE(decoded.is_error()) << decoded.error().message;
    auto& audio = decoded.value();
    std::vector<float> mix(audio.frames());
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = audio.samples[i * static_cast<size_t>(audio.channels)] / 32768.0f;
    struct Heard {
        float at;
        double low, high, hz;
    };
    for (auto note : { Heard { recorded[0]["eventtime"], 240, 280, 261.6 }, Heard { recorded[2]["eventtime"], 310, 350, 329.6 } }) {
        auto window = signal_analysis::Window(mix, audio.sample_rate, start + note.at + 0.05, 0.2);
        EXPECT_GT(signal_analysis::Rms(window), 0.005f) << note.hz;
        EXPECT_NEAR(signal_analysis::StrongestFrequency(window, audio.sample_rate, note.low, note.high), note.hz, 3) << note.hz;
    }
}

}
