// The pointer table: what a finger and the mouse produce on neighbouring targets.

#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/widgets/event_trigger.h"
#include "platform/widgets/image.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class PointerTest : public ::testing::Test {
protected:
    // Two 100 × 100 keys side by side from x = 0: "left" and "right".
    void SetUp() override
    {
        for (auto name : { "left", "right" }) {
            auto& key = engine.CreateObject(name);
            key.SetPivot({ 0, 0 });
            key.SetSize({ 100, 100 });
            key.SetLocalPosition({ name == std::string("left") ? 0.f : 100.f, 0 });
            key.AddComponent<widgets::Image>();
            auto& trigger = key.AddComponent<widgets::EventTrigger>();
            auto record = [this](const char* what) {
                return [this, what](engine::SceneObject& o) { events.push_back(std::string(what) + " " + o.name()); };
            };
            trigger.pointerEnter.Subscribe(record("enter"));
            trigger.pointerExit.Subscribe(record("exit"));
            trigger.pointerDown.Subscribe(record("down"));
            trigger.pointerUp.Subscribe(record("up"));
            trigger.pointerClick.Subscribe(record("click"));
        }
        engine.Boot();
    }

    engine::Engine engine;
    std::vector<std::string> events;
};

TEST_F(PointerTest, TwoFingersSlidingAcrossNeighbours)
{
    auto& p = engine.pointers();
    p.TouchDown(1, { 50, 50 });
    p.TouchDown(2, { 150, 50 });
    p.TouchMove(1, { 150, 50 }); // finger 1 slides onto the right key
    p.TouchMove(2, { 50, 50 }); // finger 2 onto the left
    EXPECT_EQ(engine.input().TouchCount(), 2);
    p.TouchUp(1);
    EXPECT_EQ(engine.input().TouchCount(), 2) << "a lifting finger still counts in its frame";
    p.TouchUp(2);
    std::vector<std::string> expected {
        "enter left", "down left",
        "enter right", "down right",
        "exit left", "enter right",
        "exit right", "enter left",
        "up left", "exit right", // finger 1's press began on the left key; it lifts over the right one
        "up right", "exit left",
    };
    EXPECT_EQ(events, expected);
    engine.Step(1 / 60.f);
    EXPECT_EQ(engine.input().TouchCount(), 0);
}

TEST_F(PointerTest, FingerTapClicks)
{
    auto& p = engine.pointers();
    p.TouchDown(7, { 20, 20 });
    p.TouchUp(7);
    EXPECT_EQ(events, (std::vector<std::string> { "enter left", "down left", "up left", "click left", "exit left" }));
}

TEST_F(PointerTest, MouseHoverEntersAndExitsAndThePressStaysWhereItBegan)
{
    auto& p = engine.pointers();
    p.MouseMove({ 50, 50 });
    p.MouseMove({ 150, 50 });
    EXPECT_FALSE(engine.input().MouseButtonHeld());
    p.MouseDown({ 150, 50 });
    EXPECT_TRUE(engine.input().MouseButtonHeld());
    p.MouseMove({ 50, 50 });
    EXPECT_EQ(p.PressedBy(engine::PointerEventSystem::kMouseId)->name(), "right");
    p.MouseUp({ 50, 50 });
    std::vector<std::string> expected {
        "enter left", "exit left", "enter right", // hovering
        "down right",
        "exit right", "enter left",
        "up right", // no click: released over another target
    };
    EXPECT_EQ(events, expected);
    EXPECT_EQ(engine.input().TouchCount(), 0);
}

TEST_F(PointerTest, TopmostTargetWinsAndCanvasOrderBeatsTreeOrder)
{
    auto& overlay = engine.CreateObject("overlay");
    overlay.AddComponent<engine::Canvas>(10);
    auto& cover = overlay.AddChild("cover");
    cover.SetPivot({ 0, 0 });
    cover.SetSize({ 100, 100 });
    cover.AddComponent<widgets::Image>();
    auto& trigger = cover.AddComponent<widgets::EventTrigger>();
    trigger.pointerDown.Subscribe([this](engine::SceneObject& o) { events.push_back("down " + o.name()); });
    // A later tree sibling on a lower canvas does not cover it.
    auto& low = engine.CreateObject("low");
    low.AddComponent<engine::Canvas>(-1);

    EXPECT_EQ(engine.pointers().Raycast({ 50, 50 }), &cover);
    engine.pointers().TouchDown(1, { 50, 50 });
    EXPECT_EQ(events, std::vector<std::string> { "down cover" });
    cover.SetActive(false);
    EXPECT_EQ(engine.pointers().Raycast({ 50, 50 })->name(), "left");
}

TEST(DrawOrder, EqualSortOrdersFollowTheTree)
{
    // Objects after a canvas in the tree, in the layer around it, lie above it when the orders are equal;
    // a higher order lifts a canvas above them.
    struct Case {
        int first_order;
        int enclosing_order; // the canvas around both; none when below zero
        const char* topmost;
    };
    const Case cases[] = {
        { 0, -1, "after" },
        { 1, -1, "inside" },
        { 5, 5, "after" },
        { 6, 5, "inside" },
    };
    for (auto& c : cases) {
        engine::Engine engine;
        auto* parent = &engine.root();
        if (c.enclosing_order >= 0) {
            parent = &engine.CreateObject("enclosing");
            parent->AddComponent<engine::Canvas>(c.enclosing_order);
        }
        auto& first = parent->AddChild("first");
        first.AddComponent<engine::Canvas>(c.first_order);
        for (auto* object : { &first.AddChild("inside"), &parent->AddChild("after") }) {
            object->SetPivot({ 0, 0 });
            object->SetSize({ 100, 100 });
            object->AddComponent<widgets::Image>();
        }
        auto* hit = engine.pointers().Raycast({ 50, 50 });
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->name(), c.topmost) << "canvas " << c.first_order << " in " << c.enclosing_order;
    }
}

TEST_F(PointerTest, RemovedTargetGetsNoLateEvents)
{
    auto& p = engine.pointers();
    p.TouchDown(1, { 50, 50 });
    engine.RemoveNow(*engine.Find("left"));
    p.TouchUp(1);
    EXPECT_EQ(events, (std::vector<std::string> { "enter left", "down left" }));
}

TEST_F(PointerTest, ASecondDownWithoutAnUpReleasesTheFirstPress)
{
    // An up event that never arrived (lost with the window's focus, or a script that lands a finger twice)
    // must not leave the first receiver pressed for ever: a key would keep sounding.
    struct Case {
        const char* what;
        std::function<void(engine::PointerEventSystem&)> act;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        { "finger",
            [](auto& p) {
                p.TouchDown(1, { 50, 50 });
                p.TouchDown(1, { 150, 50 });
                p.TouchUp(1);
            },
            { "enter left", "down left", "up left", "click left", "exit left", "enter right", "down right", "up right",
                "click right", "exit right" } },
        { "mouse",
            [](auto& p) {
                p.MouseDown({ 50, 50 });
                p.MouseDown({ 150, 50 });
                p.MouseUp({ 150, 50 });
            },
            { "enter left", "down left", "up left", "click left", "exit left", "enter right", "down right", "up right",
                "click right" } },
    };
    for (auto& c : cases) {
        events.clear();
        c.act(engine.pointers());
        EXPECT_EQ(events, c.expected) << c.what;
        EXPECT_EQ(engine.pointers().PressedBy(1), nullptr) << c.what;
        EXPECT_EQ(engine.pointers().PressedBy(engine::PointerEventSystem::kMouseId), nullptr) << c.what;
        engine.pointers().MouseMove({ 500, 500 });
    }
}

}
