// The on-screen text keyboard over the real engine and its real scene: layout from the screen size,
// typing through touches (shift, caps lock, the length limit, the message, enter and exit), the input
// line's scrolling, and the key click heard through the loopback device.

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/wav_file.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"
#include "scene/text_keyboard_scene.h"
#include "signal_analysis.h"
#include "ui/ez_keyboard.h"
#include "ui/ez_keyboard_funcs.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 44100;

// The keyboard's scene on a fresh engine, booted and one frame on (the facade has hidden it), with an
// asset folder holding a click sample and a loopback device to hear it.
class TextKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(widgets::fonts::Init().is_error());
        assets = std::filesystem::temp_directory_path() / ("tastivo-ezkb-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(assets);
        std::vector<float> click(kRate / 50);
        for (size_t i = 0; i < click.size(); ++i)
            click[i] = 0.5f * std::sin(float(i) * 0.4f) * (1 - float(i) / float(click.size()));
        ASSERT_FALSE(platform::audio::WriteWav(assets / "QJ_EZ_KB_keyclick.wav", click, kRate).is_error());
        platform::resources::SetRoot(assets);
        platform::audio::ClearClipCache();
        auto opened = platform::audio::AudioDevice::OpenLoopback(kRate);
        ASSERT_FALSE(opened.is_error()) << opened.error().message;
        device = opened.release_value();
    }
    void TearDown() override
    {
        engine.reset();
        device.reset();
        std::filesystem::remove_all(assets);
    }

    void Build(engine::Vec2 screen = { 1920, 1080 })
    {
        engine = std::make_unique<engine::Engine>(screen);
        scene::BuildTextKeyboard(*engine);
        engine->Boot();
        engine->Step(1 / 60.f);
        kb = EZKeyBoardFuncs::Existing();
        ASSERT_NE(kb, nullptr);
    }

    void Show(int maxchrs = 15, const std::string& message = "Enter name of tune to save")
    {
        EZKeyBoard::Show(message, maxchrs, [this](const std::string& text) { entered = text; ++entered_calls; }, [this] { ++exits; });
        engine->Step(1 / 60.f);
    }

    // A finger lands on the key's centre, a frame passes, it lifts: a click through the pointer system.
    void Tap(const std::string& name)
    {
        auto* key = engine->Find(name);
        ASSERT_NE(key, nullptr) << name;
        engine->pointers().TouchDown(7, key->WorldRect().center());
        engine->Step(1 / 60.f);
        engine->pointers().TouchUp(7);
        engine->Step(1 / 60.f);
    }

    void TapAll(const std::vector<std::string>& names)
    {
        for (auto& name : names)
            Tap(name);
    }

    // Whether the tap made a click: the loopback mix of the next 50 ms is not silent.
    bool TapClicks(const std::string& name)
    {
        device->Render(kRate / 20);
        device->ClearCaptured();
        Tap(name);
        device->Render(kRate / 20);
        return signal_analysis::Peak(device->captured()) > 0.05f;
    }

    // Objects of the keyboard whether it is shown or not.
    engine::SceneObject& Object(const std::string& name)
    {
        auto* object = kb->ezkeyboardobject->FindDescendant(name);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    std::string VisibleText() { return kb->inputfield->GetComponent<widgets::Text>()->text(); }
    std::string MessageText() { return kb->inputfieldmessage->GetComponent<widgets::Text>()->text(); }
    engine::Color Tint(const std::string& name) { return Object(name).GetComponent<widgets::Image>()->color(); }
    int LabelFont(const std::string& key, size_t label) { return Object(key).child(label)->GetComponent<widgets::Text>()->font_size(); }

    std::filesystem::path assets;
    std::unique_ptr<platform::audio::AudioDevice> device;
    std::unique_ptr<engine::Engine> engine;
    EZKeyBoardFuncs* kb { nullptr };
    std::optional<std::string> entered;
    int entered_calls { 0 };
    int exits { 0 };
};

const engine::Color kOnTint { 0, 180 / 255.f, 1, 1 };

TEST_F(TextKeyboard, LaysItselfOutFromTheScreenSize)
{
    Build({ 1920, 1080 });
    EXPECT_FALSE(EZKeyBoard::IsShowing());
    EXPECT_FLOAT_EQ(kb->stdbuttonwidth, 96);
    EXPECT_FLOAT_EQ(kb->stdbuttonheight, 96);
    EXPECT_FLOAT_EQ(kb->outsidemargins, 19.2f);
    EXPECT_FLOAT_EQ(kb->buttonsmargins, 9.6f);
    EXPECT_NEAR(kb->keyboardwidth, 1612.8f, 1e-3);
    EXPECT_NEAR(kb->keyboardhieght, 662.4f, 1e-3);
    EXPECT_NEAR(kb->keyboardxpos, 153.6f, 1e-3);
    EXPECT_NEAR(kb->keyboardypos, 208.8f, 1e-3);
    EXPECT_NEAR(kb->inputfieldwidth, 1075.2f, 1e-3);
    EXPECT_EQ(Object("PanelKeyBackgroundDimmer").WorldRect(), (engine::Rect { 0, 0, 1920, 1080 }));
    auto panel = Object("PanelKeyBackgroundBase").WorldRect();
    EXPECT_NEAR(panel.x, 153.6f, 1e-3);
    EXPECT_NEAR(panel.y, 208.8f, 1e-3);
    EXPECT_NEAR(panel.w, 1612.8f, 1e-3);

    // The input line: row 0, centred; both labels at font 48.
    float row0 = 208.8f + 662.4f - 19.2f - 96;
    auto input = Object("QJ_EZ_KB_TextInputField").WorldRect();
    EXPECT_NEAR(input.x, 153.6f + (1612.8f - 1075.2f) / 2, 1e-3);
    EXPECT_NEAR(input.y, row0, 1e-3);
    EXPECT_NEAR(Object("QJ_EZ_KB_Panelinputbackground").WorldRect().w, 1612.8f / 3 * 2.1f, 1e-3);
    EXPECT_EQ(kb->inputfield->GetComponent<widgets::Text>()->font_size(), 48);
    EXPECT_EQ(kb->inputfieldmessage->GetComponent<widgets::Text>()->font_size(), 48);

    // Rows 1 to 4 start at the left margin and end exactly at the right one; rows stand one gap apart.
    struct Row {
        std::string first, last;
        int number;
    };
    for (auto row : { Row { "ButtonRow1_1", "ButtonRow1_14", 1 }, Row { "ButtonRow2_1", "ButtonRow2_14", 2 }, Row { "ButtonRow3_1", "ButtonRow3_13", 3 }, Row { "ButtonRow4_1", "ButtonRow4_12", 4 } }) {
        auto first = Object(row.first).WorldRect();
        auto last = Object(row.last).WorldRect();
        EXPECT_NEAR(first.x, 153.6f + 19.2f, 1e-3) << row.first;
        EXPECT_NEAR(last.right(), 153.6f + 1612.8f - 19.2f, 1e-2) << row.last;
        EXPECT_NEAR(first.y, row0 - row.number * (96 + 9.6f), 1e-3) << row.first;
        EXPECT_FLOAT_EQ(first.h, 96);
    }
    EXPECT_NEAR(Object("ButtonRow1_14").WorldRect().w, 2 * 96 + 9.6f, 1e-3);
    EXPECT_NEAR(Object("ButtonRow3_13").WorldRect().w, 2.45f * 96, 1e-3);
    EXPECT_NEAR(Object("ButtonRow5_1").WorldRect().y, 208.8f + 19.2f, 1e-3);
    EXPECT_NEAR(Object("ButtonRow5_2").WorldRect().x, 153.6f + (1612.8f - 7 * 96) / 2, 1e-3);
    EXPECT_NEAR(Object("ButtonRow5_3").WorldRect().right(), 153.6f + 1612.8f - 19.2f, 1e-3);

    // Label fonts of every style, truncated: A, B, C, D (two sizes), M, M-small, M-large.
    struct Font {
        const char* key;
        size_t label;
        int size;
    };
    for (auto f : { Font { "ButtonRow1_2", 0, 38 }, Font { "ButtonRow1_2", 1, 38 }, Font { "ButtonRow2_12", 0, 25 }, Font { "ButtonRow2_14", 1, 32 },
             Font { "ButtonRow1_14", 0, 32 }, Font { "ButtonRow1_14", 1, 48 }, Font { "ButtonRow2_2", 0, 38 }, Font { "ButtonRow3_1", 0, 27 },
             Font { "ButtonRow3_13", 0, 46 } })
        EXPECT_EQ(LabelFont(f.key, f.label), f.size) << f.key << " label " << f.label;
    // A two-label key pins its first label under the top edge by the inset (f = 8), its second above the bottom.
    auto key = Object("ButtonRow1_2").WorldRect();
    EXPECT_NEAR(Object("ButtonRow1_2").child(0)->WorldRect().top(), key.top() - 8, 1e-3);
    EXPECT_NEAR(Object("ButtonRow1_2").child(1)->WorldRect().y, key.y + 8, 1e-3);

    // Another screen: 1366 wide gives keys of 68.
    Build({ 1366, 768 });
    EXPECT_FLOAT_EQ(kb->stdbuttonwidth, 68);
    EXPECT_NEAR(kb->keyboardwidth, 16.8f * 68, 1e-3);
}

TEST_F(TextKeyboard, ShiftPicksSymbolsAndCapsLockPicksCapitals)
{
    Build();
    struct Case {
        bool caps, shift;
        std::string typed;
    };
    for (auto c : { Case { false, false, "q1[a;'z,/" }, Case { true, false, "Q1[A;'Z,/" }, Case { false, true, "q!{a:\"z<?" }, Case { true, true, "Q!{A:\"Z<?" } }) {
        Show();
        if (c.caps)
            Tap("ButtonRow3_1");
        if (c.shift)
            Tap("ButtonRow4_12");
        TapAll({ "ButtonRow2_2", "ButtonRow1_2", "ButtonRow2_12", "ButtonRow3_2", "ButtonRow3_11", "ButtonRow3_12", "ButtonRow4_2", "ButtonRow4_9", "ButtonRow4_11" });
        EXPECT_EQ(kb->ActualText, c.typed) << "caps " << c.caps << " shift " << c.shift;
        EXPECT_EQ(Tint("ButtonRow3_1"), c.caps ? kOnTint : engine::Color::White());
        EXPECT_EQ(Tint("ButtonRow4_1"), c.shift ? kOnTint : engine::Color::White());
        EXPECT_EQ(Tint("ButtonRow4_12"), c.shift ? kOnTint : engine::Color::White());
    }
    // Shift stays on until tapped again; the other special keys type what they say.
    Show(0);
    TapAll({ "ButtonRow4_1", "ButtonRow1_1", "ButtonRow1_13", "ButtonRow4_12", "ButtonRow1_1", "ButtonRow2_14", "ButtonRow2_1", "ButtonRow5_2" });
    EXPECT_EQ(kb->ActualText, "~+`\\      ");
    // Show clears both modifiers and whitens their keys.
    TapAll({ "ButtonRow3_1", "ButtonRow4_1" });
    Show();
    EXPECT_FALSE(kb->shiftdown);
    EXPECT_FALSE(kb->capslockon);
    for (auto name : { "ButtonRow3_1", "ButtonRow4_1", "ButtonRow4_12" })
        EXPECT_EQ(Tint(name), engine::Color::White()) << name;
    EXPECT_EQ(Object("ButtonRow2_2").GetComponent<widgets::Button>()->colors().pressed, engine::Color::Rgb(0, 100, 255, 180 / 255.f));
}

TEST_F(TextKeyboard, TheSixteenthCharacterIsTheLast)
{
    Build();
    Show(15);
    for (int i = 0; i < 17; ++i)
        Tap("ButtonRow2_3");
    EXPECT_EQ(kb->ActualText, std::string(16, 'w'));
    // At the limit the editing keys still act.
    TapAll({ "ButtonRow3_1", "ButtonRow4_1", "ButtonRow1_14" });
    EXPECT_TRUE(kb->capslockon);
    EXPECT_TRUE(kb->shiftdown);
    EXPECT_EQ(kb->ActualText, std::string(15, 'w'));
    TapAll({ "ButtonRow2_3", "ButtonRow2_3" });
    EXPECT_EQ(kb->ActualText, std::string(15, 'w') + "W");
    Tap("ButtonRow5_3");
    EXPECT_EQ(kb->ActualText, "");
    // The five-space key taken at 15 characters passes the limit by its width.
    Show(15);
    for (int i = 0; i < 15; ++i)
        Tap("ButtonRow2_3");
    TapAll({ "ButtonRow2_1", "ButtonRow2_1" });
    EXPECT_EQ(kb->ActualText.size(), 20u);
    // No limit at all.
    Show(0);
    for (int i = 0; i < 20; ++i)
        Tap("ButtonRow2_3");
    EXPECT_EQ(kb->ActualText.size(), 20u);
}

TEST_F(TextKeyboard, TheMessageVanishesAtTheFirstTapOfAnyKey)
{
    Build();
    for (auto key : { "ButtonRow2_2", "ButtonRow4_1", "ButtonRow3_1", "ButtonRow1_14", "ButtonRow5_3" }) {
        Show();
        EXPECT_EQ(MessageText(), "Enter name of tune to save");
        Tap(key);
        EXPECT_EQ(MessageText(), "") << key;
        EXPECT_EQ(kb->dispmessage, "") << key;
    }
}

TEST_F(TextKeyboard, EnterDeliversTheTextAndExitDeliversNothing)
{
    Build();
    Show();
    EXPECT_TRUE(EZKeyBoard::IsShowing());
    Tap("ButtonRow3_13");
    EXPECT_EQ(entered, std::optional<std::string>(""));
    EXPECT_FALSE(EZKeyBoard::IsShowing());
    EXPECT_EQ(engine->Find("ButtonRow2_2"), nullptr); // hidden keys take no touches

    Show();
    TapAll({ "ButtonRow2_6", "ButtonRow2_4", "ButtonRow3_3", "ButtonRow2_6", "ButtonRow3_13" });
    EXPECT_EQ(entered, std::optional<std::string>("test"));
    EXPECT_EQ(entered_calls, 2);
    EXPECT_EQ(exits, 0);

    Show();
    TapAll({ "ButtonRow2_6", "ButtonRow5_1" });
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(entered_calls, 2);
    EXPECT_FALSE(EZKeyBoard::IsShowing());
    EXPECT_EQ(kb->ActualText, "t"); // kept while hidden, until the next Show
}

TEST_F(TextKeyboard, TheInputLineScrollsByWholeCharacters)
{
    Build();
    Show(0);
    // Type wide letters until the text no longer fits the line: from then on each tap hides one more.
    auto* label = kb->inputfield->GetComponent<widgets::Text>();
    int typed = 0;
    while (kb->inputfieldoverflow == 0 && typed < 100) {
        Tap("ButtonRow3_2"); // 'a'
        ++typed;
    }
    ASSERT_EQ(kb->inputfieldoverflow, 1);
    EXPECT_GT(widgets::fonts::MeasureWidth(kb->ActualText, label->font_size()), kb->inputfieldwidth - 1);
    EXPECT_EQ(VisibleText(), kb->ActualText.substr(1));
    TapAll({ "ButtonRow3_2", "ButtonRow4_1" }); // shift adds nothing but still counts
    EXPECT_EQ(kb->inputfieldoverflow, 3);
    EXPECT_EQ(VisibleText(), kb->ActualText.substr(3));
    Tap("ButtonRow1_14");
    EXPECT_EQ(kb->inputfieldoverflow, 2);
    EXPECT_EQ(VisibleText(), kb->ActualText.substr(2));
    Tap("ButtonRow5_3");
    EXPECT_EQ(kb->inputfieldoverflow, 0);
    EXPECT_EQ(VisibleText(), "");

    // Shift taps while a long text stands never hide more characters than the text has.
    Show(0);
    for (int i = 0; i < typed + 1; ++i)
        Tap("ButtonRow3_2");
    for (int i = 0; i < 2 * typed; ++i)
        Tap("ButtonRow4_1");
    EXPECT_LE(kb->inputfieldoverflow, static_cast<int>(kb->ActualText.size()));
}

// Over the length limit only the editing keys still act: a typing key or any other object handed to the
// keyboard leaves the text and its scroll alone, while shift still reaches the input line.
TEST_F(TextKeyboard, OverTheLimitOnlyTheEditingKeysReachTheInputLine)
{
    Build();
    Show(0);
    int wide = 0;
    while (kb->inputfieldoverflow == 0 && wide < 100) {
        Tap("ButtonRow3_2");
        ++wide;
    }
    ASSERT_EQ(kb->inputfieldoverflow, 1);
    struct Case {
        const char* object;
        int more_hidden;
    };
    for (auto c : { Case { "ButtonRow2_2", 0 }, Case { "PanelKeyBackgroundBase", 0 }, Case { "QJ_EZ_KB_TextInputField", 0 }, Case { "ButtonRow4_1", 1 } }) {
        // A limit one below the width that scrolls: the text stands over it and wider than the line.
        Show(wide - 1);
        for (int i = 0; i < wide; ++i)
            Tap("ButtonRow3_2");
        ASSERT_EQ(kb->ActualText, std::string(static_cast<size_t>(wide), 'a'));
        int hidden = kb->inputfieldoverflow;
        kb->KeyPressed(Object(c.object));
        EXPECT_EQ(kb->ActualText, std::string(static_cast<size_t>(wide), 'a')) << c.object;
        EXPECT_EQ(kb->inputfieldoverflow, hidden + c.more_hidden) << c.object;
    }
}

TEST_F(TextKeyboard, TypingAndEditingKeysClickTheOthersDoNot)
{
    Build();
    Show(15);
    struct Case {
        const char* key;
        bool clicks;
    };
    for (auto c : { Case { "ButtonRow2_2", true }, Case { "ButtonRow5_2", true }, Case { "ButtonRow1_14", true }, Case { "ButtonRow1_14", true },
             Case { "ButtonRow1_14", true }, Case { "ButtonRow5_3", true }, Case { "ButtonRow4_1", false }, Case { "ButtonRow3_1", false } })
        EXPECT_EQ(TapClicks(c.key), c.clicks) << c.key;
    EXPECT_EQ(kb->ActualText, ""); // delete on the empty text clicked and changed nothing

    for (int i = 0; i < 16; ++i)
        Tap("ButtonRow2_2");
    EXPECT_FALSE(TapClicks("ButtonRow2_2")) << "over the limit a typing key is silent";
    EXPECT_TRUE(TapClicks("ButtonRow1_14"));
    EXPECT_FALSE(TapClicks("ButtonRow5_1")) << "exit";
}

}
