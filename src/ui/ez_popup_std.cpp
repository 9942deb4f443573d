/*
 * Carries a dialog from set-up to removal. SetButton shows a button and stores its callback,
 * FadeIn starts the animation and resets the selection, and left or right moves that selection
 * within noOfCustomButtons. Centre, like a direct click, goes through ButtonClick, while back goes
 * through ExitDialog and runs no callback. Both routes end in FadeOutAndRemove, which sets
 * m_closing so that later presses and exits are ignored.
 */
#include "ui/ez_popup_std.h"

#include "platform/engine/animator.h"
#include "platform/engine/engine.h"
#include "platform/widgets/button.h"
#include "platform/widgets/text.h"

#include <algorithm>

namespace {

// title() and message() return references, so their fallback has to be a string that outlives the
// call.
const std::string kNoText;

// Null when the button has no "Text" child or that child has no text component; callers then leave
// the label alone or report it as empty.
widgets::Text* LabelOf(engine::SceneObject& button)
{
    auto* label = button.FindChild("Text");
    return label ? label->GetComponent<widgets::Text>() : nullptr;
}

}

void EZPopUpStd::SetTitle(const std::string& title)
{
    if (auto* text = textTitle.get())
        text->SetText(title);
}

void EZPopUpStd::SetMessage(const std::string& message)
{
    if (auto* text = textMessage.get())
        text->SetText(message);
}

const std::string& EZPopUpStd::title() const { return textTitle ? textTitle->text() : kNoText; }

const std::string& EZPopUpStd::message() const { return textMessage ? textMessage->text() : kNoText; }

engine::SceneObject* EZPopUpStd::ButtonObject(int n) const
{
    switch (n) {
    case 1: return button1.get();
    case 2: return button2.get();
    case 3: return button3.get();
    default: return nullptr;
    }
}

std::string EZPopUpStd::ButtonLabel(int n) const
{
    auto* button = ButtonObject(n);
    auto* label = button ? LabelOf(*button) : nullptr;
    return label ? label->text() : std::string {};
}

void EZPopUpStd::HideButtons()
{
    for (int n = 1; n <= 3; ++n)
        if (auto* button = ButtonObject(n))
            button->SetActive(false);
}

void EZPopUpStd::SetButton(int n, const std::string& label, Action action)
{
    auto* button = ButtonObject(n);
    // Must come before the action is stored: the selection at the end sends every n other than 1
    // and 2 to actionButton3, so n = 7 would replace the third button's callback.
    if (!button)
        return;
    button->SetActive(true);
    if (auto* text = LabelOf(*button))
        text->SetText(label);
    (n == 1 ? actionButton1 : n == 2 ? actionButton2 : actionButton3) = std::move(action);
}

int EZPopUpStd::ReturnNoOfActiveButtons() const
{
    int count = 0;
    for (int n = 1; n <= 3; ++n)
        if (auto* button = ButtonObject(n); button && button->active_self())
            ++count;
    return count;
}

void EZPopUpStd::FadeIn()
{
    if (auto* anim = animator.get()) {
        anim->SetSpeed(2);
        anim->Play("FadeIn");
    }
    // Only the index is reset here; the colours change at the first left or right step.
    selectedBtnIndex = defaultButtonIndex;
}

void EZPopUpStd::Button1Click() { ButtonClick(actionButton1); }
void EZPopUpStd::Button2Click() { ButtonClick(actionButton2); }
void EZPopUpStd::Button3Click() { ButtonClick(actionButton3); }

void EZPopUpStd::ButtonClick(const Action& action)
{
    // A press during the fade-out would remove the dialog twice and run a second callback for one
    // answer, so the first press is the dialog's only answer.
    if (m_closing)
        return;
    // A copy: the callback may show another dialog or otherwise outlive this one's fields.
    if (auto run = action)
        run();
    FadeOutAndRemove();
}

void EZPopUpStd::ExitDialog()
{
    if (!m_closing)
        FadeOutAndRemove();
}

void EZPopUpStd::BackButton() { ExitDialog(); }

void EZPopUpStd::FadeOutAndRemove()
{
    m_closing = true;
    if (auto* anim = animator.get()) {
        anim->SetSpeed(3);
        anim->Play("FadeOut");
    }
    engine().Remove(object(), kRemovalDelay);
}

void EZPopUpStd::LeftEvent(int, const std::string&)
{
    // Stops at the first button instead of wrapping round: 2 goes to 1, and 1 stays at 1.
    selectedBtnIndex = std::max(1, selectedBtnIndex - 1);
    HighlightSelectedButton();
}

void EZPopUpStd::RightEvent(int, const std::string&)
{
    selectedBtnIndex = std::min(noOfCustomButtons, selectedBtnIndex + 1);
    HighlightSelectedButton();
}

void EZPopUpStd::Centerpressed(int, const std::string&)
{
    switch (selectedBtnIndex) {
    case 1: Button1Click(); break;
    case 2: Button2Click(); break;
    case 3: Button3Click(); break;
    default: break;
    }
}

void EZPopUpStd::HighlightSelectedButton()
{
    // With fewer than two buttons there is nothing to choose between, so the colours stay as they
    // are.
    if (noOfCustomButtons < 2)
        return;
    auto* first = button1 ? button1->GetComponent<widgets::Button>() : nullptr;
    if (!first)
        return;
    for (int n = 1; n <= 3; ++n) {
        auto* button = ButtonObject(n) ? ButtonObject(n)->GetComponent<widgets::Button>() : nullptr;
        if (!button)
            continue;
        // Each button gets a fresh copy of button 1's colours with only the normal one replaced,
        // so the other states look alike across the row.
        widgets::ColorBlock colors = first->colors();
        const int* rgb = n == selectedBtnIndex ? kSelectedRgb : kUnselectedRgb;
        colors.normal = engine::Color::Rgb(rgb[0], rgb[1], rgb[2]);
        button->SetColors(colors);
    }
}
