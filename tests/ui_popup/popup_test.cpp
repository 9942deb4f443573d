// Pop-up dialogs built from the real template under the facade, pressed through the pointer system
// or the navigation entry points, on the engine's manual clock.

#include "platform/backend/automation.h"
#include "platform/engine/animator.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"
#include "platform/widgets/button.h"
#include "scene/popup_template.h"
#include "ui/ez_popup.h"
#include "ui/ez_popup_std.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

// Step is given this fixed length, so half a second is 30 frames however fast the machine runs.
constexpr float kFrame = 1.f / 60;

class Popups : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_unique<engine::Engine>();
        scene::BuildPopups(*engine);
        engine->Boot();
        Frame();
    }

    void Frame() { engine->Step(kFrame); }
    // Steps whole frames until the target time is reached. The 1e-4 s margin absorbs float
    // rounding in the summed frame times, which could otherwise add a frame: 0.5 s should take 30
    // steps, not 31.
    void RunFor(float seconds)
    {
        float until = engine->Time() + seconds;
        while (engine->Time() < until - 1e-4f)
            Frame();
    }
    // Taps a button of the newest dialog with a finger, as a player would.
    void Tap(int n)
    {
        auto* button = engine->Find("EZPopup")->child(engine->Find("EZPopup")->child_count() - 1)->FindDescendant("Button" + std::to_string(n));
        ASSERT_NE(button, nullptr);
        // The id 7 ties the press to its release. No frame follows the release, so callers see the
        // dialog in the state the click itself left it.
        engine->pointers().TouchDown(7, button->WorldRect().center());
        Frame();
        engine->pointers().TouchUp(7);
    }
    // Counts dialogs that are still fading out too, because a closing dialog stays a child until
    // its removal.
    size_t Dialogs() const { return engine->Find("EZPopup")->child_count(); }

    std::unique_ptr<engine::Engine> engine;
};

TEST_F(Popups, OneButtonOkClosesAndCallsNothing)
{
    EZPopUp::Show("No tune", "Record a tune or select one from saved tunes.");
    auto* dialog = EZPopUp::Newest();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->title(), "No tune");
    EXPECT_EQ(dialog->message(), "Record a tune or select one from saved tunes.");
    EXPECT_EQ(dialog->ButtonLabel(1), "OK");
    EXPECT_EQ(EZPopUp::GetNoOfButtonsActive(), 1);
    EXPECT_EQ(dialog->canvas->sort_order(), 999);
    RunFor(0.5f);

    Tap(1);
    EXPECT_TRUE(dialog->closing());
    EXPECT_TRUE(EZPopUp::IsActive());
    RunFor(0.5f);
    EXPECT_FALSE(EZPopUp::IsActive());
    EXPECT_EQ(EZPopUp::GetNoOfButtonsActive(), 0);
}

// Checks every frame from the press until the removal delay is up. For a delay of 0.2 s that is
// twelve checks, at frames 0 to 11; the extra frame after the loop is the one by which the dialog
// must be gone.
TEST_F(Popups, IsActiveStaysTrueForTheWholeFifthOfASecond)
{
    EZPopUp::Show("Saved", "Your tune was saved.");
    EZPopUp::Newest()->Button1Click();
    float pressed = engine->Time();
    while (engine->Time() - pressed < EZPopUpStd::kRemovalDelay - 1e-4f) {
        EXPECT_TRUE(EZPopUp::IsActive()) << "at " << engine->Time() - pressed << " s";
        Frame();
    }
    Frame();
    EXPECT_FALSE(EZPopUp::IsActive());
}

// The callback records what it sees while it runs, and the test compares that afterwards. It must
// find its dialog open and in the FadeIn clip; once the tap returns, the same dialog is in FadeOut
// at speed 3.
TEST_F(Popups, TheCallbackRunsBeforeTheFade)
{
    std::vector<std::string> seen;
    EZPopUp::Show("Save", "Save over slot 3?", "Yes", "No", [&] {
        auto* dialog = EZPopUp::Newest();
        seen.push_back(dialog->closing() ? "closing" : "open");
        seen.push_back(dialog->animator->current_clip());
        seen.push_back(EZPopUp::IsActive() ? "active" : "gone");
    }, nullptr, 1);
    RunFor(0.5f);
    Tap(1);
    EXPECT_EQ(seen, (std::vector<std::string> { "open", "FadeIn", "active" }));
    auto* dialog = EZPopUp::Newest();
    EXPECT_EQ(dialog->animator->current_clip(), "FadeOut");
    EXPECT_EQ(dialog->animator->speed(), 3);
}

TEST_F(Popups, TwoDialogsStackAndCloseIndependently)
{
    EZPopUp::Show("First", "one button");
    EZPopUp::Show("Second", "two buttons", "A", "B", nullptr, nullptr, 2);
    ASSERT_EQ(Dialogs(), 2u);
    EXPECT_EQ(EZPopUp::Newest()->title(), "Second");
    EXPECT_EQ(EZPopUp::GetNoOfButtonsActive(), 2);
    // The newer dialog is drawn, and so hit by pointers, above the older one.
    auto list = engine->DrawList();
    // Gives a dialog's place in the draw list, or the list's size if no entry has that title. A
    // higher index is drawn later, hence on top.
    auto at = [&](const std::string& title) {
        for (size_t i = 0; i < list.size(); ++i)
            if (auto* d = list[i]->GetComponent<EZPopUpStd>(); d && d->title() == title)
                return i;
        return list.size();
    };
    EXPECT_LT(at("First"), at("Second"));

    RunFor(0.5f);
    // The tap goes to Second, the newest. The 0.3 s that follow outlast the removal delay, so only
    // First is left and the button count drops from 2 to First's 1.
    Tap(2);
    RunFor(0.3f);
    ASSERT_EQ(Dialogs(), 1u);
    EXPECT_EQ(EZPopUp::Newest()->title(), "First");
    EXPECT_EQ(EZPopUp::GetNoOfButtonsActive(), 1);
}

// The callback adds Deleted while the press on Delete is still being handled. That press must then
// close Delete and not whichever dialog is newest, so after the fade Deleted is the one left.
TEST_F(Popups, ACallbackThatShowsADialogPutsItOnTop)
{
    EZPopUp::Show("Delete", "Delete the tune?", "Yes", [] { EZPopUp::Show("Deleted", "The tune was deleted."); });
    EZPopUp::Newest()->Button1Click();
    EXPECT_EQ(EZPopUp::Newest()->title(), "Deleted");
    RunFor(0.3f);
    ASSERT_EQ(Dialogs(), 1u);
    EXPECT_EQ(EZPopUp::Newest()->title(), "Deleted");
}

// One frame after the first press the dialog is fading but not yet removed, so the pointer can
// still be used for a second press and an exit. Neither may run the callback again: a second run
// would show another Thanks and make three dialogs.
TEST_F(Popups, APressDuringTheFadeOutIsNotASecondAnswer)
{
    int runs = 0;
    EZPopUp::Show("Rate", "Send the rating?", "Send", [&] {
        ++runs;
        EZPopUp::Show("Thanks", "Rating sent.");
    });
    auto* dialog = EZPopUp::Newest();
    dialog->Button1Click();
    Frame();
    dialog->Button1Click();
    dialog->ExitDialog();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(Dialogs(), 2u);
    RunFor(0.3f);
    EXPECT_EQ(Dialogs(), 1u);
}

// RightEvent moves the selection from button 1 to 2, so the centre press must run the second
// callback and no other.
TEST_F(Popups, CentrePressesTheSelectedButtonOnly)
{
    std::vector<int> pressed;
    EZPopUp::Show("Choose", "Which one?", "One", "Two", "Three", [&] { pressed.push_back(1); }, [&] { pressed.push_back(2); },
        [&] { pressed.push_back(3); }, 1);
    auto* dialog = EZPopUp::Newest();
    EXPECT_EQ(dialog->ReturnNoOfActiveButtons(), 3);
    dialog->RightEvent(0, "remote");
    dialog->Centerpressed(0, "remote");
    EXPECT_EQ(pressed, std::vector<int> { 2 });
}

// Positions are local to the parent, with 0 as the middle: one button sits at 0, two at -x and x,
// three at -x, 0 and x.
TEST_F(Popups, TheShownButtonsSitSideBySideCentredInTheirRow)
{
    EZPopUp::Show("One", "one button");
    EZPopUp::Show("Two", "two buttons", "A", "B", nullptr, nullptr, 1);
    EZPopUp::Show("Three", "three buttons", "A", "B", "C", nullptr, nullptr, nullptr, 1);
    RunFor(0.5f);
    auto x = [&](size_t dialog, int n) {
        auto* button = engine->Find("EZPopup")->child(dialog)->FindDescendant("Button" + std::to_string(n));
        return button->local_position().x;
    };
    EXPECT_FLOAT_EQ(x(0, 1), 0);
    EXPECT_FLOAT_EQ(x(1, 1), -x(1, 2));
    EXPECT_LT(x(1, 1), 0);
    EXPECT_LT(x(2, 1), x(2, 2));
    EXPECT_FLOAT_EQ(x(2, 2), 0);
    EXPECT_FLOAT_EQ(x(2, 3), -x(2, 1));
}

TEST_F(Popups, BackClosesWithoutACallback)
{
    int runs = 0;
    EZPopUp::Show("Quit", "Leave?", "Yes", "No", [&] { ++runs; }, [&] { ++runs; }, 1);
    EZPopUp::Newest()->BackButton();
    RunFor(0.3f);
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(EZPopUp::IsActive());
}

// The reference to the second object dangles once the frame has removed it, so the test asks the
// weak reference instead. The last check shows that the first facade still serves Show.
TEST_F(Popups, ASecondFacadeRemovesItself)
{
    auto& second = engine->CreateObject("EZPopup2");
    second.AddComponent<EZPopUp>();
    engine::WeakRef<engine::SceneObject> second_ref(&second);
    Frame();
    EXPECT_FALSE(second_ref);
    EZPopUp::Show("Still", "here");
    EXPECT_EQ(Dialogs(), 1u);
}

TEST_F(Popups, TheDumpListsOpenDialogs)
{
    EZPopUp::Show("Error", "Could not load songs.");
    EZPopUp::Show("Save", "Save over slot 3?", "Yes", "No", nullptr, nullptr, 2);
    auto dialogs = automation::Dump(*engine)["dialogs"];
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_EQ(dialogs[0]["title"], "Error");
    EXPECT_EQ(dialogs[0]["message"], "Could not load songs.");
    EXPECT_EQ(dialogs[0]["buttons"], nlohmann::json::array({ "OK" }));
    EXPECT_EQ(dialogs[1]["buttons"], nlohmann::json::array({ "Yes", "No" }));
    EXPECT_EQ(dialogs[1]["selected"], 2);
}

// ---- directional navigation

struct NavigationCase {
    const char* name;
    int buttons;
    int defaultButton;
    std::string events; // l = left, r = right
    std::vector<int> selected; // after opening, then after each event
};

// GoogleTest finds this by argument-dependent lookup, so it has to be in the same namespace as the
// struct; failures then print the case's name instead of its bytes.
void PrintTo(const NavigationCase& c, std::ostream* os) { *os << c.name; }

// Popups already derives from Test, so the parameter comes from WithParamInterface; TestWithParam
// would bring in a second Test base.
class Navigation : public Popups, public ::testing::WithParamInterface<NavigationCase> { };

TEST_P(Navigation, MovesTheSelectionWithinTheVisibleButtons)
{
    const auto& c = GetParam();
    std::vector<std::string> names { "One", "Two", "Three" };
    // With two buttons, resize leaves One and Two. The list of actions has the same length and
    // holds empty callbacks, as nothing is pressed here.
    names.resize(c.buttons);
    EZPopUp::Instance()->_Show("Question", "Pick one", names, std::vector<EZPopUp::Action>(c.buttons), c.defaultButton);
    auto* dialog = EZPopUp::Newest();
    std::vector<int> selected { dialog->selectedBtnIndex };
    for (char event : c.events) {
        if (event == 'l')
            dialog->LeftEvent(1, "remote");
        else
            dialog->RightEvent(1, "remote");
        selected.push_back(dialog->selectedBtnIndex);
    }
    EXPECT_EQ(selected, c.selected);
}

// The selection stops at the ends and does not wrap: in the first case rrl from button 1 gives 2,
// stays at 2, then returns to 1. The lambda turns the case's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Popups, Navigation,
    ::testing::Values(NavigationCase { "TwoFromTheFirst", 2, 1, "rrl", { 1, 2, 2, 1 } },
        NavigationCase { "TwoFromTheSecond", 2, 2, "lll", { 2, 1, 1, 1 } },
        NavigationCase { "ThreeFromTheLast", 3, 3, "lrrl", { 3, 2, 3, 3, 2 } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Popups, NavigationHighlightsTheSelectedButton)
{
    EZPopUp::Show("Save", "Save over slot 3?", "Yes", "No", nullptr, nullptr, 1);
    auto* dialog = EZPopUp::Newest();
    auto colour = [&](int n) { return dialog->object().FindDescendant("Button" + std::to_string(n))->GetComponent<widgets::Button>()->colors().normal; };
    auto untouched = colour(1);
    EXPECT_EQ(colour(2), untouched) << "opening selects without drawing the selection";

    dialog->RightEvent(0, "remote");
    EXPECT_EQ(colour(2), engine::Color::Rgb(26, 71, 111));
    EXPECT_EQ(colour(1), engine::Color::Rgb(50, 50, 50));
    // Button 3 is not among this dialog's two buttons but is recoloured as well.
    EXPECT_EQ(colour(3), engine::Color::Rgb(50, 50, 50));
    // Only the normal colour changes; the rest of the set is button 1's.
    auto* second = dialog->object().FindDescendant("Button2")->GetComponent<widgets::Button>();
    auto* first = dialog->object().FindDescendant("Button1")->GetComponent<widgets::Button>();
    EXPECT_EQ(second->colors().pressed, first->colors().pressed);
}

TEST_F(Popups, OneButtonIsNeverHighlighted)
{
    EZPopUp::Show("Note", "Just so you know.");
    auto* dialog = EZPopUp::Newest();
    auto* button = dialog->object().FindDescendant("Button1")->GetComponent<widgets::Button>();
    auto before = button->colors().normal;
    dialog->RightEvent(0, "remote");
    dialog->LeftEvent(0, "remote");
    EXPECT_EQ(button->colors().normal, before);
    EXPECT_EQ(dialog->selectedBtnIndex, 1);
}

}
