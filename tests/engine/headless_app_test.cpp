// The headless app as a user of the harness runs it: a script file in, PNG and JSON out.

#include "platform/store/settings_store.h"
#include "support/app_process.h"
#include "platform/widgets/fonts.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include <unistd.h>

namespace {

using test_support::AppRun;
using test_support::FindObject;
using test_support::RunCommand;

AppRun RunApp(const std::string& arguments) { return RunCommand(std::string(TASTIVO_BINARY) + " " + arguments); }

class HeadlessApp : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = std::filesystem::temp_directory_path() / ("tastivo-headless-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string WriteScript(const std::string& text)
    {
        auto path = dir / "script.txt";
        std::ofstream(path) << text;
        return path.string();
    }

    // Every run keeps its settings in the test's folder, never in the user's own.
    AppRun RunAppHere(const std::string& arguments) { return RunApp("--data-dir " + (dir / "data").string() + " " + arguments); }

    std::filesystem::path dir;
};

TEST_F(HeadlessApp, ScriptTapsScreenshotsAndDumps)
{
    auto png = (dir / "shot.png").string();
    auto json = (dir / "dump.json").string();
    auto script = WriteScript("# a comment\nframes 2\ntap MainCanvas\nwait 0.5\nscreenshot " + png + "\ndump " + json + "\n");
    auto run = RunAppHere("--headless --size 640x360 --script " + script);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    SDL_Surface* image = IMG_Load(png.c_str());
    ASSERT_NE(image, nullptr) << IMG_GetError();
    EXPECT_EQ(image->w, 640);
    EXPECT_EQ(image->h, 360);
    // Something was drawn: the picture is not one flat colour.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
    std::set<Uint32> colours;
    auto* pixels = static_cast<Uint32*>(rgba->pixels);
    for (int i = 0; i < rgba->w * rgba->h; i += 97)
        colours.insert(pixels[i]);
    EXPECT_GT(colours.size(), 3u);
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(image);

    auto dump = nlohmann::json::parse(std::ifstream(json));
    EXPECT_EQ(dump["screen"], nlohmann::json::array({ 640.0, 360.0 }));
    EXPECT_GE(dump["frame"].get<int>(), 32);
    auto& scene = dump["scene"];
    auto canvas = std::find_if(scene.begin(), scene.end(), [](auto& object) { return object["name"] == "MainCanvas"; });
    ASSERT_NE(canvas, scene.end());
    for (auto key : { "name", "active", "rect", "children" })
        EXPECT_TRUE(canvas->contains(key)) << key;
}

// The rectangle (x, y up from the bottom, w, h) of the child named `child` of the first object named
// `parent` anywhere in the dumped scene.
std::optional<std::array<float, 4>> ChildRect(const nlohmann::json& objects, const std::string& parent, const std::string& child)
{
    for (auto& object : objects) {
        if (!object.contains("children"))
            continue;
        if (object["name"] == parent) {
            for (auto& c : object["children"])
                if (c["name"] == child)
                    return c["rect"].get<std::array<float, 4>>();
        }
        if (auto found = ChildRect(object["children"], parent, child))
            return found;
    }
    return std::nullopt;
}

// A centred text that wraps must centre every line, not only the single-line texts: the second line of a
// dialog message and of a two-word instrument name stood at the left edge of their rectangles.
TEST_F(HeadlessApp, EveryLineOfAWrappedCentredTextIsCentred)
{
    struct Case {
        const char* script;
        const char* parent;
        const char* child;
    };
    const Case cases[] = {
        { "frames 2\npopup-show Save tune | Slot 3 already holds \"Evening song\". Save the new tune over it? | Save | Cancel\nwait 0.6\n",
            "Panel", "Message" },
        { "frames 2\ntap InstrumentsIcon\nwait 0.8\n", "EGuitarButton", "Label" },
    };
    for (auto& c : cases) {
        auto png = (dir / "wrapped.png").string();
        auto json = (dir / "wrapped.json").string();
        auto run = RunAppHere("--headless --size 1280x720 --script " + WriteScript(std::string(c.script) + "screenshot " + png + "\ndump " + json + "\n"));
        ASSERT_EQ(run.exit_code, 0) << run.output;
        auto rect = ChildRect(nlohmann::json::parse(std::ifstream(json))["scene"], c.parent, c.child);
        ASSERT_TRUE(rect) << c.child;
        auto [x, y, w, h] = *rect;

        SDL_Surface* image = IMG_Load(png.c_str());
        ASSERT_NE(image, nullptr) << IMG_GetError();
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(image);
        // Light text on a dark or coloured panel: a pixel whose every channel is bright is ink.
        auto ink = [&](int px, int py) {
            auto* p = static_cast<Uint8*>(rgba->pixels) + py * rgba->pitch + px * 4;
            return std::min({ p[0], p[1], p[2] }) > 200;
        };
        struct Line {
            int left, right;
        };
        std::vector<Line> lines;
        bool in_line = false;
        int top = std::max(0, static_cast<int>(rgba->h - (y + h)));
        int bottom = std::min(rgba->h, static_cast<int>(rgba->h - y));
        for (int py = top; py < bottom; ++py) {
            int left = -1, right = -1;
            for (int px = static_cast<int>(x); px < static_cast<int>(x + w); ++px)
                if (ink(px, py)) {
                    if (left < 0)
                        left = px;
                    right = px;
                }
            if (left < 0) {
                in_line = false;
                continue;
            }
            if (!in_line)
                lines.push_back({ left, right });
            lines.back().left = std::min(lines.back().left, left);
            lines.back().right = std::max(lines.back().right, right);
            in_line = true;
        }
        SDL_FreeSurface(rgba);

        ASSERT_GE(lines.size(), 2u) << c.child << " of " << c.parent << " does not wrap";
        for (auto& line : lines) {
            float left_margin = line.left - x;
            float right_margin = x + w - 1 - line.right;
            EXPECT_NEAR(left_margin, right_margin, 8) << c.child << " of " << c.parent << ": a line from " << line.left << " to " << line.right;
        }
    }
}

// Every text in the subtree of `object`, with the width its rectangle gives it.
void CollectTexts(const nlohmann::json& object, std::vector<std::pair<std::string, float>>& widths, std::vector<int>& font_sizes)
{
    if (object.contains("text") && object.contains("drawn_font_size") && !object["text"].get<std::string>().empty()) {
        widths.emplace_back(object["text"].get<std::string>(), object["rect"][2].get<float>());
        font_sizes.push_back(object["drawn_font_size"].get<int>());
    }
    if (object.contains("children"))
        for (auto& child : object["children"])
            CollectTexts(child, widths, font_sizes);
}

// The record panel's and the slots panel's labels take their size from the screen's height and their
// width from its width; on a screen narrower than wide they ran over their buttons and each other, and
// a long tune name ran under its slot's button on any screen; a dialog's button texts ran over their
// buttons on a narrow screen. Every text they show, in every state and at the size it is drawn, fits on
// one line in its rectangle.
TEST_F(HeadlessApp, LabelsFitTheirButtonsOnWideAndNarrowScreens)
{
    ASSERT_FALSE(widgets::fonts::Init().is_error());
    for (auto [width, height] : { std::pair { 1280, 720 }, { 1024, 768 }, { 768, 1024 }, { 2560, 1080 } }) {
        std::string size = std::to_string(width) + "x" + std::to_string(height);
        // Each size starts with no saved tunes, as the first run of the app does.
        std::filesystem::remove_all(dir / "data");
        auto dump = [&](const char* name) { return "dump " + (dir / name).string() + "\n"; };
        std::string script = "frames 2\ntap RecordIcon\nwait 0.6\ntap RecordAndPlayBtn\nframes 2\ntouch-down 1 " + std::to_string(width / 2)
            + " 40\nframes 5\n" + dump("recording.json") + "touch-up 1\ntap RecordAndPlayBtn\nframes 2\ntap PlayCurrentTuneBtn\nframes 2\n"
            + dump("playing.json") + "wait 1.5\ntap SaveLoadBtn\nwait 0.6\n" + dump("save.json")
            // The widest name that can be typed: sixteen capital Ws, saved in slot 1 and shown in load mode.
            + "tap Slot1Btn\nframes 2\ntap ButtonRow3_1\n";
        for (int n = 0; n < 16; ++n)
            script += "tap ButtonRow2_3\n";
        script += "tap ButtonRow3_13\nwait 0.6\ntap Button1\nwait 0.6\ntap SaveLoadBtn\nwait 0.6\n" + dump("load.json")
            + "popup-show Save tune | Slot 3 already holds a tune. Save over it? | Save | Cancel | Keep both\nwait 0.6\n" + dump("dialog.json");
        auto run = RunAppHere("--headless --size " + size + " --script " + WriteScript(script));
        ASSERT_EQ(run.exit_code, 0) << size << ": " << run.output;

        std::set<std::string> seen;
        for (auto state : { "recording.json", "playing.json", "save.json", "load.json", "dialog.json" }) {
            auto scene = nlohmann::json::parse(std::ifstream(dir / state))["scene"];
            for (auto panel : { "RecordPanel", "SlotsPanel", "Buttons" }) {
                // The dialog's objects exist only while one is shown; the list of texts seen below tells
                // that every state was reached.
                auto* object = FindObject(scene, panel);
                if (!object || !(*object)["active"].get<bool>())
                    continue;
                std::vector<std::pair<std::string, float>> texts;
                std::vector<int> font_sizes;
                CollectTexts(*object, texts, font_sizes);
                for (size_t i = 0; i < texts.size(); ++i) {
                    seen.insert(texts[i].first);
                    EXPECT_LE(widgets::fonts::MeasureWidth(texts[i].first, font_sizes[i]), texts[i].second)
                        << size << ", " << state << ": \"" << texts[i].first << "\" at size " << font_sizes[i];
                }
            }
        }
        // Every state was reached: both buttons stopping, and both slot modes.
        for (auto text : { "Tap to stop", "Play current tune", "Save / Load", "Save Tune", "Load Tune", "Switch to Save Tune", "Switch to Load a Tune", "Empty",
                 "WWWWWWWWWWWWWWWW", "Cancel", "Keep both" })
            EXPECT_TRUE(seen.contains(text)) << size << ": \"" << text << "\" never shown";
    }
}

TEST_F(HeadlessApp, BadLinesStopTheRunWithTheirLineNumber)
{
    struct Case {
        const char* script;
        const char* message;
    };
    const Case cases[] = {
        { "frames 1\nbogus 3\n", "line 2: unknown action 'bogus'" },
        { "frames x\n", "line 1:" },
        { "\n\ntap NoSuchObject\n", "line 3: no active object named 'NoSuchObject'" },
        { "touch-down 1 10\n", "line 1: usage: touch-down" },
        { "key space\n", "line 1: unknown key" },
        // Values no count or id can hold stop the run instead of being converted.
        { "frames nan\n", "line 1: expected a non-negative number" },
        { "frames 1e20\n", "line 1: too many frames" },
        { "wait inf\n", "line 1: expected a non-negative number" },
        { "touch-down nan 10 10\n", "line 1: not a number" },
        { "touch-up 1e30\n", "line 1: not a pointer id" },
        // Counts and ids are whole numbers: a fraction was cut to the number below it, and a negative id
        // is the mouse's own.
        { "frames 1\nframes 2.5\n", "line 2: expected a whole number of frames" },
        { "touch-down 1.5 10 10\n", "line 1: not a pointer id" },
        { "touch-down -1 10 10\n", "line 1: not a pointer id" },
        // A finger that is not down: a mistyped id would leave the finger it meant down for the whole run.
        { "touch-down 1 10 10\ntouch-up 2\n", "line 2: finger 2 is not down" },
        { "touch-down 1 10 10\ntouch-up 1\ntouch-move 1 20 20\n", "line 3: finger 1 is not down" },
    };
    for (auto& c : cases) {
        auto run = RunAppHere("--headless --script " + WriteScript(c.script));
        EXPECT_NE(run.exit_code, 0) << c.script;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

TEST_F(HeadlessApp, SizesWithoutPixelsAreRefused)
{
    // A screen of no pixels has nothing to lay the keyboard out in; leading zeros slipped past the digits.
    for (auto size : { "00x00", "640x00", "05x480", "640x" }) {
        auto run = RunAppHere(std::string("--headless --size ") + size + " --script " + WriteScript("frames 1\n"));
        EXPECT_EQ(run.exit_code, 2) << size;
        EXPECT_NE(run.output.find("--size"), std::string::npos) << size << ": " << run.output;
    }
    EXPECT_EQ(RunAppHere("--headless --size 10x10 --script " + WriteScript("frames 1\n")).exit_code, 0);
}

TEST_F(HeadlessApp, StoredTextThatIsNotUtf8IsDumpedWithReplacements)
{
    {
        auto store = platform::SettingsStore::Open(dir / "data" / "settings.sqlite3");
        ASSERT_FALSE(store.is_error()) << store.error().message;
        store.value()->SetString("Slot_2", "Tune \xff\xfe");
        ASSERT_FALSE(store.value()->Flush().is_error());
    }
    auto json = dir / "dump.json";
    auto run = RunAppHere("--headless --script " + WriteScript("frames 1\ndump " + json.string() + "\n"));
    ASSERT_EQ(run.exit_code, 0) << run.output;
    auto dump = nlohmann::json::parse(std::ifstream(json));
    EXPECT_EQ(dump["settings"]["Slot_2"], "Tune \xEF\xBF\xBD\xEF\xBF\xBD");
}

// Root reads any file, so as root the app runs as the unprivileged user "nobody" for this one.
TEST_F(HeadlessApp, AScriptThatCannotBeReadFailsTheRun)
{
    auto script = WriteScript("frames 1\n");
    std::filesystem::permissions(script, std::filesystem::perms::none);
    std::filesystem::create_directories(dir / "data");
    std::filesystem::permissions(dir / "data", std::filesystem::perms::all);
    std::string as_unprivileged = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    auto command = as_unprivileged + TASTIVO_BINARY + " --data-dir " + (dir / "data").string() + " --headless --script " + script;
    auto run = RunCommand(command);
    EXPECT_EQ(run.exit_code, 2) << run.output;
    EXPECT_NE(run.output.find(script + ": cannot be read"), std::string::npos) << run.output;
}

TEST_F(HeadlessApp, MissingFontIsNamed)
{
    auto run = RunAppHere("--headless --font /nonexistent/font.ttf --script " + WriteScript("frames 1\n"));
    EXPECT_NE(run.exit_code, 0);
    EXPECT_NE(run.output.find("/nonexistent/font.ttf"), std::string::npos) << run.output;
}

}
