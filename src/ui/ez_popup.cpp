/*
 * Shows dialogs by instantiating a template under one registered facade object and filling in its
 * texts, buttons and callbacks. The static Show overloads look up that facade and forward to
 * _Show, which does the building; without a facade they log and drop the message. The facade's
 * child list is the only record of open dialogs: the last child is the newest, and the queries,
 * the dump section and the script actions work from it. Awake must have registered the facade
 * before a Show can succeed.
 */
#include "ui/ez_popup.h"

#include "platform/backend/automation.h"
#include "platform/engine/canvas.h"
#include "platform/engine/engine.h"
#include "platform/system/log.h"
#include "ui/ez_popup_std.h"

#include <nlohmann/json.hpp>

namespace {

// Open dialogs, oldest first, as the dump shows them.
nlohmann::json DialogsSection()
{
    nlohmann::json dialogs = nlohmann::json::array();
    auto* facade = EZPopUp::Instance();
    if (!facade)
        return dialogs;
    for (const auto& child : facade->object().children()) {
        auto* dialog = child->GetComponent<EZPopUpStd>();
        // Children without the dialog component, and those already removed but still in the list,
        // are left out of the dump.
        if (!dialog || child->removed())
            continue;
        nlohmann::json buttons = nlohmann::json::array();
        // Button numbers start at 1, here as in SetButton and the popup-press action.
        for (int n = 1; n <= dialog->noOfCustomButtons; ++n)
            buttons.push_back(dialog->ButtonLabel(n));
        dialogs.push_back({ { "title", dialog->title() }, { "message", dialog->message() }, { "buttons", buttons },
            { "selected", dialog->selectedBtnIndex }, { "closing", dialog->closing() } });
    }
    return dialogs;
}

// "popup-show TITLE | MESSAGE | BUTTON..." shows a dialog whose buttons only close it.
platform::ErrorOr<void> ShowAction(engine::Engine&, const automation::Args& args)
{
    // Starts with one empty part so that back() is valid for the first word. Words are joined by
    // single spaces and a lone "|" opens the next part: Save | Really quit? | Yes | No gives four
    // parts, the last two being button names.
    std::vector<std::string> parts(1);
    for (const auto& word : args) {
        if (word == "|") {
            parts.emplace_back();
            continue;
        }
        parts.back() += (parts.back().empty() ? "" : " ") + word;
    }
    // Two parts are the title and message alone; five add the three buttons that a dialog can take
    // at most.
    if (parts.size() < 2 || parts.size() > 5)
        return platform::Error { "usage: popup-show TITLE | MESSAGE [| BUTTON [| BUTTON [| BUTTON]]]" };
    if (!EZPopUp::Instance())
        return platform::Error { "no pop-up facade in the scene" };
    // Without button names the two-argument Show is used, which supplies a single OK button.
    if (parts.size() == 2) {
        EZPopUp::Show(parts[0], parts[1]);
        return {};
    }
    std::vector<std::string> names(parts.begin() + 2, parts.end());
    // _Show takes the number of buttons from the callbacks, not the names, so one empty callback
    // is passed per name. An empty list would give a dialog without buttons.
    EZPopUp::Instance()->_Show(parts[0], parts[1], names, std::vector<EZPopUp::Action>(names.size()), 1);
    return {};
}

platform::ErrorOr<void> PressAction(engine::Engine&, const automation::Args& args)
{
    if (auto ok = automation::ExpectArgs(args, 1, "popup-press N"); ok.is_error())
        return ok;
    // The dialog is looked up before the number is checked, so with nothing open even a bad number
    // reports that no dialog is open.
    auto* dialog = EZPopUp::Newest();
    if (!dialog)
        return platform::Error { "no dialog is open" };
    if (args[0] == "1")
        dialog->Button1Click();
    else if (args[0] == "2")
        dialog->Button2Click();
    else if (args[0] == "3")
        dialog->Button3Click();
    else
        return platform::Error { "expected a button number 1 to 3, got '" + args[0] + "'" };
    return {};
}

platform::ErrorOr<void> NavigateAction(engine::Engine&, const automation::Args& args)
{
    if (auto ok = automation::ExpectArgs(args, 1, "popup-nav left|right|center|back"); ok.is_error())
        return ok;
    auto* dialog = EZPopUp::Newest();
    if (!dialog)
        return platform::Error { "no dialog is open" };
    // Drives the newest dialog through its own navigation handlers; an unlisted direction is
    // reported and leaves the dialog alone.
    const std::string& direction = args[0];
    if (direction == "left")
        dialog->LeftEvent(0, "automation");
    else if (direction == "right")
        dialog->RightEvent(0, "automation");
    else if (direction == "center")
        dialog->Centerpressed(0, "automation");
    else if (direction == "back")
        dialog->BackButton();
    else
        return platform::Error { "unknown direction '" + direction + "' (known: left, right, center, back)" };
    return {};
}

// The registered facade; a message shown without one is lost, which the log says once.
EZPopUp* Facade(const std::string& title)
{
    auto* instance = EZPopUp::Instance();
    // The message is logged once under a fixed key, so it names the first lost dialog and not the
    // ones after it.
    if (!instance)
        platform::log::Once(platform::log::Level::Warning, "popup-no-facade", "no pop-up facade in the scene; dialog '" + title + "' not shown");
    return instance;
}

}

void EZPopUp::Awake()
{
    // A surplus facade returns before the registrations below, so the dump section and the actions
    // are not registered again while the first one exists.
    if (s_instance) {
        engine().Remove(object());
        return;
    }
    s_instance = this;
    automation::RegisterDumpSection("dialogs", DialogsSection);
    automation::RegisterAction("popup-show", ShowAction);
    automation::RegisterAction("popup-press", PressAction);
    automation::RegisterAction("popup-nav", NavigateAction);
}

void EZPopUp::Show(const std::string& title, const std::string& message)
{
    if (auto* instance = Facade(title))
        instance->_Show(title, message);
}

void EZPopUp::Show(const std::string& title, const std::string& message, const std::string& button1Name, Action button1Callback)
{
    // Name and callback lists have to stay the same length and order in these overloads, because
    // _Show pairs them by position.
    if (auto* instance = Facade(title))
        instance->_Show(title, message, { button1Name }, { std::move(button1Callback) }, 1);
}

void EZPopUp::Show(const std::string& title, const std::string& message, const std::string& button1Name, const std::string& button2Name,
    Action button1Callback, Action button2Callback, int defaultButton)
{
    if (auto* instance = Facade(title))
        instance->_Show(title, message, { button1Name, button2Name }, { std::move(button1Callback), std::move(button2Callback) }, defaultButton);
}

void EZPopUp::Show(const std::string& title, const std::string& message, const std::string& button1Name, const std::string& button2Name,
    const std::string& button3Name, Action button1Callback, Action button2Callback, Action button3Callback, int defaultButton)
{
    if (auto* instance = Facade(title))
        instance->_Show(title, message, { button1Name, button2Name, button3Name },
            { std::move(button1Callback), std::move(button2Callback), std::move(button3Callback) }, defaultButton);
}

bool EZPopUp::IsActive()
{
    auto* instance = Instance();
    return instance && instance->object().child_count() > 0;
}

// New dialogs are added as children of the facade, so the last child is the newest. The count is
// tested first, since an empty list would give the index -1. The result is also null when the last
// child has no EZPopUpStd.
EZPopUpStd* EZPopUp::Newest()
{
    auto* instance = Instance();
    if (!instance || instance->object().child_count() == 0)
        return nullptr;
    return instance->object().child(instance->object().child_count() - 1)->GetComponent<EZPopUpStd>();
}

int EZPopUp::GetNoOfButtonsActive()
{
    auto* dialog = Newest();
    return dialog ? dialog->ReturnNoOfActiveButtons() : 0;
}

void EZPopUp::_Show(const std::string& title, const std::string& message)
{
    // The one empty Action is what makes the OK button appear, as _Show counts callbacks.
    _Show(title, message, { "OK" }, { Action {} }, 1);
}

void EZPopUp::_Show(const std::string& title, const std::string& message, const std::vector<std::string>& buttonnames,
    const std::vector<Action>& callbacks, int defaultButton)
{
    // Created under the facade's own object, which is what lets Newest, IsActive and the dump find
    // it.
    auto* created = engine().Instantiate(kTemplatePath, object());
    auto* dialog = created ? created->GetComponent<EZPopUpStd>() : nullptr;
    if (!dialog) {
        platform::log::Error("pop-up template " + std::string(kTemplatePath) + " missing; dialog '" + title + "' not shown");
        return;
    }
    dialog->SetTitle(title);
    dialog->SetMessage(message);
    // The canvas is optional here; without one the dialog is still shown, but sortOrder is not
    // applied.
    if (auto* canvas = dialog->canvas.get())
        canvas->SetSortOrder(sortOrder);
    dialog->HideButtons();
    dialog->SetDefaultButton(defaultButton);
    // The callbacks decide the count, capped at 3: four callbacks give three buttons. With three
    // callbacks and two names the third button gets an empty label instead of a read past the end
    // of buttonnames.
    int count = static_cast<int>(std::min<size_t>(callbacks.size(), 3));
    for (int n = 1; n <= count; ++n)
        dialog->SetButton(n, n - 1 < static_cast<int>(buttonnames.size()) ? buttonnames[n - 1] : std::string {}, callbacks[n - 1]);
    dialog->SetNoOfCustomBtns(count);
    // Comes last, so the fade starts on a dialog whose texts and buttons are already set.
    dialog->FadeIn();
}
