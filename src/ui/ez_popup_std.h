#pragma once
// One pop-up dialog: a title, a message and one to three buttons, fading in when shown. A button press
// runs that button's callback first, while the dialog is still there, then fades the dialog out and
// removes it 0.2 s later. Directional navigation (left, right, centre, back from a remote control or
// other key input) moves a selection across the visible buttons and presses the selected one.
//
// The template "BrindleKit/EZPopup/EZPopUpStd" (scene content) builds the objects and wires the fields.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <functional>
#include <string>

namespace engine {
class Animator;
class Canvas;
class SceneObject;
}

namespace widgets {
class Text;
}

class EZPopUpStd : public engine::Component {
public:
    using Action = std::function<void()>;

    // --- template wiring
    engine::WeakRef<widgets::Text> textTitle;
    engine::WeakRef<widgets::Text> textMessage;
    // Each button object carries a widgets::Button and a child "Text" for its label.
    engine::WeakRef<engine::SceneObject> button1;
    engine::WeakRef<engine::SceneObject> button2;
    engine::WeakRef<engine::SceneObject> button3;
    engine::WeakRef<engine::Canvas> canvas;
    engine::WeakRef<engine::Animator> animator;

    int selectedBtnIndex { 1 };
    int defaultButtonIndex { 1 };
    int noOfCustomButtons { 0 };
    Action actionButton1;
    Action actionButton2;
    Action actionButton3;

    // The normal colours of the selected and of the other buttons while navigating.
    static constexpr int kSelectedRgb[3] = { 26, 71, 111 };
    static constexpr int kUnselectedRgb[3] = { 50, 50, 50 };
    // Seconds between a press and the dialog's removal.
    static constexpr float kRemovalDelay = 0.2f;

    void SetTitle(const std::string& title);
    void SetMessage(const std::string& message);
    void SetNoOfCustomBtns(int amnt) { noOfCustomButtons = amnt; }
    void SetDefaultButton(int index) { defaultButtonIndex = index; }
    // Shows button n (1 to 3) with its label and callback.
    void SetButton(int n, const std::string& label, Action action);
    void HideButtons();

    void FadeIn();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Closes without running any callback.
    void ExitDialog();
    int ReturnNoOfActiveButtons() const;
    // True from a press until the removal.
    bool closing() const { return m_closing; }

    // --- directional navigation; the controller number and name are ignored
    void LeftEvent(int controllno, const std::string& controllername);
    void RightEvent(int controllno, const std::string& controllername);
    void Centerpressed(int controllerno, const std::string& controllername);
    void BackButton();

    const std::string& title() const;
    const std::string& message() const;
    std::string ButtonLabel(int n) const;

private:
    engine::SceneObject* ButtonObject(int n) const;
    void ButtonClick(const Action& action);
    void FadeOutAndRemove();
    void HighlightSelectedButton();

    bool m_closing { false };
};
