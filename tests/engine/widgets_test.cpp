// Widgets over the real engine: slider drags, scroll positions, animation clips, text measurement.

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_view.h"
#include "platform/widgets/slider.h"
#include "platform/widgets/text.h"

#include <gtest/gtest.h>

namespace {

// The slider, scroll, animator and button tests each build a small scene on an engine of their
// own, drive it with pointer calls, setters or Step, and read the result back from the same
// objects. Handlers subscribed before the input count or collect the events it raises. After Play
// has set a clip's first values, its time moves on only through Step, so a test chooses the moment
// of each check. The text and font tests need no engine, but the font must load before a width is
// measured.
TEST(Slider, DragFollowsThePointerClampedAndRounded)
{
    engine::Engine engine;
    auto& object = engine.CreateObject("KeyboardSlider");
    object.SetPivot({ 0, 0 });
    object.SetSize({ 200, 20 });
    // With the pivot in the corner the slider spans x from 100 to 300, so a pointer at x stands
    // for (x - 100) / 200 of the range: 150 gives 0.25, which is 2.5 of 10.
    object.SetLocalPosition({ 100, 0 });
    object.AddComponent<widgets::Image>();
    auto& slider = object.AddComponent<widgets::Slider>();
    slider.SetRange(0, 10);
    int drags = 0, end_drags = 0;
    slider.onDrag.Subscribe([&] { ++drags; });
    slider.onEndDrag.Subscribe([&] { ++end_drags; });
    engine.Boot();

    struct Case {
        float x;
        bool whole;
        float expected;
    };
    const Case cases[] = {
        { 150, false, 2.5f }, // a quarter of the way
        { 300, false, 10 }, // the right end
        { 500, false, 10 }, // past the right end: clamped
        { 0, false, 0 }, // past the left end
        { 157, true, 3 }, // 2.85 rounds to 3
    };
    auto& p = engine.pointers();
    p.TouchDown(1, { 110, 10 });
    // One finger stays down through all the cases, even at 500 and 0, which lie outside the
    // slider: the drag belongs to the widget where the press began.
    for (auto& c : cases) {
        slider.SetWholeNumbers(c.whole);
        p.TouchMove(1, { c.x, 10 });
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << "x = " << c.x;
    }
    p.TouchUp(1);
    // Each move counts as a drag, even the one from 300 to 500 that leaves the value at 10. The
    // touch down and the lift add none.
    EXPECT_EQ(drags, 5);
    EXPECT_EQ(end_drags, 1);
}

// The position is the scrolled share of the width that does not fit. The view is 1000 wide and the
// content 5000, so the content can travel 4000 and its left edge lies at -4000 times the position.
TEST(ScrollView, NormalisedPositionMovesTheContent)
{
    engine::Engine engine({ 1000, 500 });
    auto& view = engine.CreateObject("scroll");
    view.SetPivot({ 0, 0 });
    view.SetSize({ 1000, 500 });
    auto& content = view.AddChild("content");
    content.SetPivot({ 0, 0 });
    content.SetSize({ 5000, 500 });
    auto& scroll = view.AddComponent<widgets::ScrollView>();
    scroll.SetContent(&content);

    struct Case {
        float position;
        float content_left;
    };
    // For example 4 / 13 puts the left edge at about -1230.77. Reading the position back checks
    // that the getter divides by the same travel the setter multiplied with.
    for (auto c : { Case { 0, 0 }, Case { 1, -4000 }, Case { 0.25f, -1000 }, Case { 4 / 13.f, -4000 * 4 / 13.f } }) {
        scroll.SetHorizontalNormalizedPosition(c.position);
        EXPECT_NEAR(content.WorldRect().x, c.content_left, 1e-2) << c.position;
        EXPECT_NEAR(scroll.horizontalNormalizedPosition(), c.position, 1e-6);
    }
    // The position is derived from the content, so a wider content keeps its left edge and changes it.
    scroll.SetHorizontalNormalizedPosition(0.5f);
    // The left edge stays at -2000 because the corner pivot makes the content grow to the right.
    // The travel rises from 4000 to 8000, so 0.5 becomes 0.25.
    content.SetSize({ 9000, 500 });
    EXPECT_NEAR(scroll.horizontalNormalizedPosition(), 2000.f / 8000.f, 1e-6);
}

TEST(Animator, NamedClipMovesAndFadesItsObject)
{
    engine::Engine engine;
    auto& panel = engine.CreateObject("panel");
    auto& animator = panel.AddComponent<engine::Animator>();
    animator.AddClip("SongsPanelSlideIn", { .duration = 0.5f, .from_position = engine::Vec2 { 0, 1000 }, .to_position = engine::Vec2 { 0, 200 },
                                              .from_alpha = 0.f, .to_alpha = 1.f });
    std::string finished;
    animator.finished.Subscribe([&](const std::string& name) { finished = name; });
    engine.Boot();
    animator.Play("SongsPanelSlideIn");
    EXPECT_EQ(panel.local_position().y, 1000) << "the first value lands at once";
    engine.Step(0.25f);
    // At half time the position is only held between its two ends, which leaves its curve open,
    // while the alpha must be at its middle.
    EXPECT_LT(panel.local_position().y, 1000);
    EXPECT_GT(panel.local_position().y, 200);
    EXPECT_NEAR(panel.group_alpha(), 0.5f, 1e-5);
    // 0.25 + 0.25 is exactly 0.5 in floating point, so the clip ends in this very step. The end
    // position is then exact, and finished has been raised before Step returns.
    engine.Step(0.25f);
    EXPECT_EQ(panel.local_position(), (engine::Vec2 { 0, 200 }));
    EXPECT_EQ(finished, "SongsPanelSlideIn");
    EXPECT_FALSE(animator.IsPlaying());
}

// The first handler starts Pulse while the end of SlideIn is still being announced. The second
// must nevertheless hear SlideIn; a name read from the animator's current clip at that moment
// would already be Pulse.
TEST(Animator, HandlersAfterOneThatPlaysTheNextClipHearTheClipThatEnded)
{
    engine::Engine engine;
    auto& animator = engine.CreateObject("panel").AddComponent<engine::Animator>();
    animator.AddClip("SlideIn", { .duration = 0.1f, .from_alpha = 0.f, .to_alpha = 1.f });
    animator.AddClip("Pulse", { .duration = 0.1f, .from_alpha = 1.f, .to_alpha = 0.5f });
    std::vector<std::string> heard;
    animator.finished.Subscribe([&](const std::string& name) {
        // Without this condition Pulse would start itself again whenever it ended.
        if (name == "SlideIn")
            animator.Play("Pulse");
    });
    animator.finished.Subscribe([&](const std::string& name) { heard.push_back(name); });
    engine.Boot();
    animator.Play("SlideIn");
    // 20 steps of 1/60 s make a third of a second, enough for two clips of 0.1 s one after the
    // other.
    for (int i = 0; i < 20; ++i)
        engine.Step(1 / 60.f);
    EXPECT_EQ(heard, (std::vector<std::string> { "SlideIn", "Pulse" }));
}

// The fade clip names no positions and the slide clip no alphas, so each animator has to leave
// alone the values its clip does not name.
TEST(Animator, TwoAnimatorsOnOneObjectBothPlay)
{
    engine::Engine engine;
    auto& panel = engine.CreateObject("panel");
    auto& fade = panel.AddComponent<engine::Animator>();
    auto& slide = panel.AddComponent<engine::Animator>();
    fade.AddClip("FadeIn", { .duration = 0.5f, .from_alpha = 0.f, .to_alpha = 1.f });
    slide.AddClip("SlideIn", { .duration = 0.5f, .from_position = engine::Vec2 { 0, 1000 }, .to_position = engine::Vec2 { 0, 200 } });
    engine.Boot();
    fade.Play("FadeIn");
    slide.Play("SlideIn");
    engine.Step(0.25f);
    EXPECT_NEAR(panel.group_alpha(), 0.5f, 1e-5);
    EXPECT_LT(panel.local_position().y, 1000) << "the slide advanced";
    engine.Step(0.25f);
    EXPECT_FALSE(fade.IsPlaying());
    EXPECT_FALSE(slide.IsPlaying());
}

TEST(Button, ClickCallsHandlersUnlessNotInteractable)
{
    engine::Engine engine;
    auto& object = engine.CreateObject("PianoButton");
    object.SetPivot({ 0, 0 });
    object.SetSize({ 100, 50 });
    auto& image = object.AddComponent<widgets::Image>();
    auto& button = object.AddComponent<widgets::Button>();
    int clicks = 0;
    button.onClick.Subscribe([&] { ++clicks; });
    engine.Boot();
    auto& p = engine.pointers();
    p.TouchDown(1, { 10, 10 });
    EXPECT_EQ(image.state_tint(), button.colors().pressed);
    p.TouchUp(1);
    EXPECT_EQ(clicks, 1);
    // The tint is read only after another tap, so neither the down nor the up may replace the
    // disabled colour.
    button.SetInteractable(false);
    p.TouchDown(1, { 10, 10 });
    p.TouchUp(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.state_tint(), button.colors().disabled);
}

// The long text holds C4 three times plus two spaces, so it must be wider than three short ones.
// Twice the font size must give twice the width, with 4 units of slack.
TEST(Text, PreferredWidthIsMeasuredWithTheFont)
{
    ASSERT_FALSE(widgets::fonts::Init().is_error());
    widgets::Text short_text("C4", 33);
    widgets::Text long_text("C4 C4 C4", 33);
    widgets::Text big_text("C4", 66);
    EXPECT_GT(short_text.PreferredWidth(), 10);
    EXPECT_GT(long_text.PreferredWidth(), 3 * short_text.PreferredWidth());
    EXPECT_NEAR(big_text.PreferredWidth(), 2 * short_text.PreferredWidth(), 4);
}

// Init reports the failure through its result, and the message has to contain the path that was
// tried.
TEST(Fonts, MissingFontNamesItsPath)
{
    auto result = widgets::fonts::Init("/nonexistent/NoSuchFont.ttf");
    ASSERT_TRUE(result.is_error());
    EXPECT_NE(result.error().message.find("/nonexistent/NoSuchFont.ttf"), std::string::npos);
}

}
