// The mini keyboard driven through the real pointer event system: the window it shows on the first
// frame, the slider at both ends, the hold-to-repeat resize buttons up to their limits, and the
// echo of pressed and lit keys.

#include "keyboard_rig.h"

#include "platform/engine/pointer_events.h"
#include "platform/widgets/slider.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// Both ends are included, so Range(13, 27) holds 15 numbers; last must not be below first - 1, or
// the size turns negative.
std::vector<int> Range(int first, int last)
{
    std::vector<int> numbers(last - first + 1);
    std::iota(numbers.begin(), numbers.end(), first);
    return numbers;
}

// Drags the slider with one finger from its middle to beyond one of its ends.
void DragSliderTo(KeyboardRig& rig, bool right_end)
{
    auto rect = rig.Object("KeyboardSlider").WorldRect();
    auto& pointers = rig.engine.pointers();
    // The finger stays down on return, so that a test can go on dragging or lift it with
    // TouchUp(7).
    pointers.TouchDown(7, rect.center());
    pointers.TouchMove(7, { right_end ? rect.right() + 50 : rect.x - 50, rect.center().y });
}

void HoldButton(KeyboardRig& rig, const char* button, int frames, const std::function<void()>& each_frame = {})
{
    auto& pointers = rig.engine.pointers();
    pointers.TouchDown(3, rig.Object(button).WorldRect().center());
    for (int i = 0; i < frames; ++i) {
        rig.Frames(1);
        if (each_frame)
            each_frame();
    }
    pointers.TouchUp(3);
    rig.Frames(1);
}

TEST(MiniKeys, FirstFrameShowsTheStartWindow)
{
    KeyboardRig rig({ 1920, 1080 });
    // A key counts as shown when its left edge is on screen: key 27 begins at 1870.8 and is bright
    // though cut off, key 12 begins at -49.2 and is dimmed.
    EXPECT_EQ(rig.BrightWhiteMiniKeys(), Range(13, 27)) << "WhiteKey12 is mostly on screen, but its left edge is not";
    auto dimmed = rig.Tint("miniwhitekey12");
    EXPECT_EQ(dimmed, (engine::Color { 0.5f, 0.5f, 0.5f, 1 }));
    EXPECT_EQ(rig.Tint("miniblackkey17"), (engine::Color { 1, 1, 1, 1 })) << "C#4 is on screen";
    EXPECT_EQ(rig.Tint("miniblackkey1").r, 0.5f);
}

TEST(MiniKeys, SliderAtEitherEndShowsTheFirstOrLastFifteenKeys)
{
    KeyboardRig rig({ 1920, 1080 });
    DragSliderTo(rig, false);
    EXPECT_TRUE(MiniKeys::sliderDraging);
    EXPECT_EQ(rig.keyboard().scrollView()->horizontalNormalizedPosition(), 0);
    // With nothing scrolled away key 16 begins at 15 x 128 = 1920, just past the screen, so 15 is
    // the last bright key.
    EXPECT_EQ(rig.BrightWhiteMiniKeys(), Range(1, 15));

    rig.engine.pointers().TouchMove(7, { 5000, rig.Object("KeyboardSlider").WorldRect().center().y });
    EXPECT_EQ(rig.keyboard().scrollView()->horizontalNormalizedPosition(), 1);
    // Scrolled by the full 6656 - 1920 = 4736 pixels, key 38 begins at 37 x 128 - 4736 = 0 and is
    // the first one shown.
    EXPECT_EQ(rig.BrightWhiteMiniKeys(), Range(38, 52));

    rig.engine.pointers().TouchUp(7);
    EXPECT_FALSE(MiniKeys::sliderDraging) << "the drag ended";
}

TEST(MiniKeys, HoldingTheNarrowingButtonShowsEveryKey)
{
    KeyboardRig rig({ 1920, 1080 });
    // Despite its name this button narrows the keys. From 6656 to 1920 takes 50 steps of 96
    // pixels, so 60 frames at one step each reach the limit.
    HoldButton(rig, "ExpandKeyboardButton", 60);
    EXPECT_FLOAT_EQ(rig.keyboard().PanelWidth(), 1920);
    for (auto& key : rig.mini().miniKeysPanel->children())
        EXPECT_EQ(key->GetComponent<widgets::Image>()->color().r, 1.0f) << key->name();
    rig.Frames(5);
    EXPECT_EQ(rig.mini().keyboardAdjustState(), MiniKeys::KeyboardAdjust::None) << "released with the finger";
}

TEST(MiniKeys, HoldingTheWideningButtonNeverPassesScreenWidthDivEight)
{
    KeyboardRig rig({ 1920, 1080 });
    float previous = rig.Object("WhiteKey1").size().x;
    // An ASSERT inside the lambda leaves only the lambda, so the remaining frames still run after
    // a failure.
    HoldButton(rig, "ShrinkKeyboardButton", 90, [&] {
        float w = rig.Object("WhiteKey1").size().x;
        ASSERT_LE(w, 240);
        ASSERT_GE(w, previous) << "one widening step per frame";
        previous = w;
    });
    EXPECT_FLOAT_EQ(rig.Object("WhiteKey1").size().x, 240);
    EXPECT_FLOAT_EQ(rig.Object("WhiteKey1").child(0)->size().x, 67) << "labels re-scaled after each step";
}

TEST(MiniKeys, ResizingKeepsTheWindowWhereTheSliderStands)
{
    KeyboardRig rig({ 1920, 1080 });
    // A press without a drag moves the handle to the middle but does not scroll yet.
    auto rect = rig.Object("KeyboardSlider").WorldRect();
    rig.engine.pointers().TouchDown(7, rect.center());
    rig.engine.pointers().TouchUp(7);
    EXPECT_NEAR(rig.engine.Find("KeyboardSlider")->GetComponent<widgets::Slider>()->value(), 0.5f, 1e-3);
    HoldButton(rig, "ExpandKeyboardButton", 10);
    auto& panel = *rig.keyboard().keysPanel.get();
    // The distance scrolled away plus half a screen is the keyboard point in the middle of the
    // window. With the slider at 0.5 that is (P - 1920) / 2 + 960 = P / 2 for any panel width P;
    // keeping the old scroll position of 0.3077 would miss it.
    float centre_on_keyboard = -panel.WorldRect().x + 1920 / 2.f;
    EXPECT_NEAR(centre_on_keyboard, panel.size().x / 2, 1.0f) << "the window stays centred";
}

TEST(MiniKeys, PressedAndLitKeysAreEchoedAndResetKeepsTheWindowColours)
{
    KeyboardRig rig({ 1920, 1080 });
    auto& mini = rig.mini();
    mini.HiliteWhiteMiniKey("WhiteKey24", true);
    mini.HiliteBlackMiniKey("BlackKey1", true);
    EXPECT_EQ(rig.Sprite("miniwhitekey24"), mini.sp_minikeywhitehilite);
    EXPECT_EQ(rig.Sprite("miniblackkey1"), mini.sp_minikeyblackhilite);
    mini.HiliteWhiteMiniKey("WhiteKey24", false);
    EXPECT_EQ(rig.Sprite("miniwhitekey24"), mini.sp_miniwhitekeynormal);
    // Names with no mini key must pass without effect; BlackKey1 is still lit here, so the reset
    // has something to undo.
    mini.HiliteWhiteMiniKey("WhiteKey53", true);
    mini.HiliteWhiteMiniKey("", true);

    mini.ResetMiniKeysToNormal();
    for (int n = 1; n <= 52; ++n)
        EXPECT_EQ(rig.Sprite("miniwhitekey" + std::to_string(n)), mini.sp_miniwhitekeynormal) << n;
    for (int n = 1; n <= 36; ++n)
        EXPECT_EQ(rig.Sprite("miniblackkey" + std::to_string(n)), mini.sp_minikeyblacknormal) << n;
    // Highlighting swaps sprites while the window is shown by tints, so the reset must leave the
    // tints alone.
    EXPECT_EQ(rig.BrightWhiteMiniKeys(), Range(13, 27)) << "colours untouched";
}

}
