#pragma once
// The pop-up facade every panel calls: each Show creates a fresh dialog from the template
// "BrindleKit/EZPopup/EZPopUpStd" as the newest child of the facade's object, drawn on its own canvas at
// `sortOrder`, above every panel. Show returns at once; the caller's reaction to a button is its
// callback. The first facade created registers itself; a later one removes its own object.
//
// It also adds the "dialogs" section (open dialogs' title, message and button labels, oldest first) to
// the automation dump, and the script actions "popup-show TITLE | MESSAGE | BUTTON...", "popup-press N"
// and "popup-nav left|right|center|back", which act on the newest dialog.

#include "platform/engine/component.h"
#include "platform/engine/weak_ref.h"

#include <functional>
#include <string>
#include <vector>

class EZPopUpStd;

class EZPopUp : public engine::Component {
public:
    using Action = std::function<void()>;

    static constexpr const char* kTemplatePath = "BrindleKit/EZPopup/EZPopUpStd";
    int sortOrder { 999 };

    static EZPopUp* Instance() { return s_instance.get(); }

    static void Show(const std::string& title, const std::string& message);
    static void Show(const std::string& title, const std::string& message, const std::string& button1Name, Action button1Callback);
    static void Show(const std::string& title, const std::string& message, const std::string& button1Name, const std::string& button2Name,
        Action button1Callback, Action button2Callback, int defaultButton);
    static void Show(const std::string& title, const std::string& message, const std::string& button1Name, const std::string& button2Name,
        const std::string& button3Name, Action button1Callback, Action button2Callback, Action button3Callback, int defaultButton);
    // True while at least one dialog exists, fading out included.
    static bool IsActive();
    // 0 without a dialog, otherwise the visible buttons of the newest one.
    static int GetNoOfButtonsActive();
    // The newest dialog, or null.
    static EZPopUpStd* Newest();

    void Awake() override;

    void _Show(const std::string& title, const std::string& message);
    void _Show(const std::string& title, const std::string& message, const std::vector<std::string>& buttonnames,
        const std::vector<Action>& callbacks, int defaultButton);

private:
    static inline engine::WeakRef<EZPopUp> s_instance;
};
