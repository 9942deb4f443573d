// The keyboard's layout on real screens: the start layout of a 1920 x 1080 screen checked against its
// worked figures, the black keys' placement, the labels, the information panel, and the limits of the
// resize steps.

#include "keyboard_rig.h"

#include "platform/widgets/text.h"

#include <gtest/gtest.h>

namespace {

// Keys are placed by their horizontal centre, so this is the centre's distance from the panel's
// left edge: 64 for WhiteKey1 at a key width of 128.
float LocalX(const KeyboardRig& rig, const std::string& key) { return rig.Object(key).local_position().x; }

TEST(KeyboardLayout, StartLayoutOfA1920By1080Screen)
{
    KeyboardRig rig({ 1920, 1080 });
    auto& panel = *rig.keyboard().keysPanel.get();
    auto& white = rig.Object("WhiteKey1");
    auto& black = rig.Object("BlackKey17");
    auto& label = *rig.Object("WhiteKey24").child(0);
    auto& label_text = *label.GetComponent<widgets::Text>();
    // The panel's left edge lies off screen to the left, so its negated position is the scrolled
    // distance. At scroll position 0.30769232 that is 0.30769232 x (6656 - 1920) = 1457.2 pixels,
    // or 11.3846 keys of 128.
    auto window_left = -panel.WorldRect().x / white.size().x;

    struct Row {
        const char* what;
        double actual;
        double expected;
        double tolerance;
    };
    // The figures hang together: 1920 / 15 = 128 for a white key and 52 x 128 = 6656 for the
    // panel. A black key has 0.6 of a white one's width (76.8) and 0.625 of its height (596.25),
    // and its bottom is 954 - 29.8125 - 596.25 = 327.9375. Labels take the whole-number division
    // 1080 / 16 = 67, and the font half of that, cut to 33.
    const Row rows[] = {
        { "white key width w", white.size().x, 128, 0 },
        { "panel width P", panel.size().x, 6656, 0 },
        { "panel height Ph", panel.size().y, 954, 1e-3 },
        { "white key height", white.size().y, 954, 1e-3 },
        { "keyboard's bottom edge on the screen's", panel.WorldRect().y, 0, 0 },
        { "black key width", black.size().x, 76.8, 1e-4 },
        { "black key height", black.size().y, 596.25, 1e-3 },
        { "black key bottom", black.WorldRect().y, 327.9375, 1e-3 },
        { "black key top below the panel's top", panel.WorldRect().top() - black.WorldRect().top(), 29.8125, 1e-3 },
        { "label side", label.size().x, 67, 0 },
        { "label height", label.size().y, 67, 0 },
        { "label font size", static_cast<double>(label_text.font_size()), 33, 0 },
        { "label height above the key's bottom", label.local_position().y, 55.8333, 1e-3 },
        { "white keys across the screen", 1920 / white.size().x, 15, 0 },
        { "window's left edge in white keys", window_left, 11.3846, 1e-3 },
        { "scroll position", rig.keyboard().scrollView()->horizontalNormalizedPosition(), 0.30769232, 1e-6 },
    };
    for (auto& row : rows)
        EXPECT_NEAR(row.actual, row.expected, row.tolerance) << row.what;

    // White keys 13 to 26 lie wholly on screen, middle C among them; 12 and 27 only in part.
    for (int n = 1; n <= 52; ++n) {
        // With 1457.2 pixels scrolled away, key 12 runs from -49.2 to 78.8 and key 27 from 1870.8
        // to 1998.8, so each crosses an edge of the screen.
        auto rect = rig.Object("WhiteKey" + std::to_string(n)).WorldRect();
        bool whole = rect.x >= 0 && rect.right() <= 1920;
        EXPECT_EQ(whole, n >= 13 && n <= 26) << n;
    }
    EXPECT_FALSE(label.active_self()) << "labels start hidden with the setting off";
}

TEST(KeyboardLayout, WhiteKeysTouchEdgeToEdgeAndBlackKeysSitOnTheirAnchors)
{
    KeyboardRig rig({ 1920, 1080 });
    const float w = 128;
    for (int n = 1; n <= 52; ++n)
        EXPECT_FLOAT_EQ(LocalX(rig, "WhiteKey" + std::to_string(n)), w / 2 + (n - 1) * w) << n;

    // The offset runs from the anchor's centre to the black key's centre. With w = 128 the C#
    // offset is 51.2, which leaves the key 12.8 left of the border between its white neighbours;
    // D# at 76.8 lies 12.8 right of it, and G# at 64 exactly on it.
    struct Case {
        const char* black;
        const char* anchor;
        float offset;
    };
    const Case cases[] = {
        { "BlackKey1", "WhiteKey2", -0.5f * w }, // centred on the border of A0 and B0
        { "BlackKey2", "WhiteKey3", w / 2.5f },  // C#1
        { "BlackKey3", "WhiteKey4", w / 1.6666f }, // D#1
        { "BlackKey4", "WhiteKey6", w / 2.5f },  // F#1
        { "BlackKey5", "WhiteKey7", w * 0.5f },  // G#1
        { "BlackKey6", "WhiteKey8", w / 1.6666f }, // A#1
        { "BlackKey17", "WhiteKey24", w / 2.5f }, // C#4
        { "BlackKey36", "WhiteKey50", w / 1.6666f }, // A#7
    };
    for (auto& c : cases)
        EXPECT_FLOAT_EQ(LocalX(rig, c.black), LocalX(rig, c.anchor) + c.offset) << c.black;
    EXPECT_FLOAT_EQ(LocalX(rig, "BlackKey1"), w) << "on the border between the first two white keys";
}

TEST(KeyboardLayout, ShrinkingStopsExactlyAtTheScreenWidth)
{
    KeyboardRig rig({ 1920, 1080 });
    auto& keyboard = rig.keyboard();
    // Each step takes 96 pixels off the panel: 6656 - 49 x 96 = 1952. A full 50th step would give
    // 1856, narrower than the screen, so the width is held at 1920.
    keyboard.ShrinkKeyBoard();
    EXPECT_FLOAT_EQ(keyboard.PanelWidth(), 6656 - 96);
    for (int step = 2; step <= 49; ++step)
        keyboard.ShrinkKeyBoard();
    EXPECT_FLOAT_EQ(keyboard.PanelWidth(), 1952) << "less than one step above the screen width";
    keyboard.ShrinkKeyBoard();
    EXPECT_FLOAT_EQ(keyboard.PanelWidth(), 1920) << "the 50th step";
    auto heights = rig.Object("BlackKey1").size().y;
    auto black_y = rig.Object("BlackKey1").local_position().y;
    keyboard.ShrinkKeyBoard();
    EXPECT_FLOAT_EQ(keyboard.PanelWidth(), 1920) << "further steps change nothing";
    // At the limit the 52 keys share the screen: 1920 / 52 = 36.923 each, and a black key keeps
    // its ratio of 0.6, about 22.15.
    EXPECT_NEAR(rig.Object("WhiteKey1").size().x, 36.923f, 1e-3);
    EXPECT_FLOAT_EQ(rig.Object("WhiteKey52").WorldRect().right() - rig.Object("WhiteKey1").WorldRect().x, 1920);
    EXPECT_NEAR(rig.Object("BlackKey1").size().x, 36.923f / 10 * 6, 1e-3);
    EXPECT_EQ(rig.Object("BlackKey1").size().y, heights) << "resizing keeps heights";
    EXPECT_EQ(rig.Object("BlackKey1").local_position().y, black_y) << "and vertical positions";
    EXPECT_NEAR(LocalX(rig, "BlackKey2"), LocalX(rig, "WhiteKey3") + 36.923f / 2.5f, 1e-3) << "black keys follow";
}

TEST(KeyboardLayout, WideningStopsAtAWhiteKeyOfScreenWidthDivEight)
{
    for (engine::Vec2 screen : { engine::Vec2 { 1920, 1080 }, engine::Vec2 { 1280, 720 }, engine::Vec2 { 1000, 700 } }) {
        KeyboardRig rig(screen);
        // The limit is a whole-number division: 240, 160 and 125 pixels for the three screens,
        // hence panels of 12480, 8320 and 6500 at 52 keys.
        float widest = static_cast<float>(static_cast<int>(screen.x) / 8);
        for (int step = 0; step < 200; ++step) {
            rig.keyboard().ExpandKeyboard();
            // Checked after every step, since a width that overshoots and is then pulled back
            // would pass a check at the end alone.
            ASSERT_LE(rig.Object("WhiteKey1").size().x, widest) << screen.x << " step " << step;
        }
        EXPECT_FLOAT_EQ(rig.keyboard().PanelWidth(), widest * 52) << screen.x;
    }
}

TEST(KeyboardLayout, LabelsAreSizedWhileHiddenAndNeverWiderThanTheirKey)
{
    KeyboardRig rig({ 1920, 1080 });
    auto& keyboard = rig.keyboard();
    for (int step = 0; step < 50; ++step)
        keyboard.ShrinkKeyBoard();
    // Sizes the labels while they are inactive: the side is the smaller of 67 and the white key
    // width 36.923, and the font half of that, cut to 18. Black key labels use the white width
    // too.
    keyboard.ScaleKeyLabels();
    auto& white_label = *rig.Object("WhiteKey24").child(0);
    auto& black_label = *rig.Object("BlackKey17").child(0);
    float w = rig.Object("WhiteKey1").size().x;
    EXPECT_FALSE(white_label.active_self());
    EXPECT_FLOAT_EQ(white_label.size().x, w) << "1080 div 16 = 67 is wider than the narrowed key";
    EXPECT_FLOAT_EQ(black_label.size().y, w);
    EXPECT_EQ(white_label.GetComponent<widgets::Text>()->font_size(), static_cast<int>(w * 0.5f));

    keyboard.DisplayKeyLabels(true);
    EXPECT_TRUE(white_label.active_self());
    EXPECT_TRUE(black_label.active_self());
    EXPECT_FLOAT_EQ(white_label.size().x, w) << "shown at the size of the last scaling";
    EXPECT_EQ(white_label.GetComponent<widgets::Text>()->text(), "C4");
    EXPECT_EQ(black_label.GetComponent<widgets::Text>()->text(), "C#4");
}

TEST(KeyboardLayout, TallScreenLabelsTakeTheKeyWidth)
{
    KeyboardRig rig({ 720, 1280 });
    float w = 720.f / 15;
    EXPECT_FLOAT_EQ(rig.Object("WhiteKey1").size().x, w);
    EXPECT_FLOAT_EQ(rig.Object("WhiteKey1").child(0)->size().x, w) << "1280 div 16 = 80 is wider than the key";
}

TEST(KeyboardLayout, InformationPanelShowsOverTheKeysAndHides)
{
    KeyboardRig rig({ 1920, 1080 });
    auto& panel = *rig.keyboard().keyboardInfoPanel.get();
    EXPECT_FALSE(panel.active_self());
    rig.keyboard().DisplayKeyboardInfoPanel("Tempo 1.5x");
    auto* text = panel.child(0)->GetComponent<widgets::Text>();
    EXPECT_TRUE(panel.active_self());
    // On a 1080 high screen the panel is a fifth of the height, 216, with its bottom at a third,
    // 360, so it covers 360 to 576.
    EXPECT_EQ(panel.size().y, 216);
    EXPECT_EQ(panel.size().x, 1920) << "its width is kept";
    EXPECT_EQ(panel.WorldRect().y, 360);
    EXPECT_EQ(text->font_size(), 54);
    EXPECT_EQ(text->text(), "Tempo 1.5x");
    rig.keyboard().HideKeyboardInfoPanel();
    EXPECT_FALSE(panel.active_self());
}

}
