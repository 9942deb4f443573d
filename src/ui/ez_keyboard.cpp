/*
 * Connects callers that want a text with the one keyboard instance. Show stores the two callbacks
 * in static fields and opens the keyboard; its events, subscribed to in Start, then come back
 * through the handlers below to those callbacks.
 */
#include "ui/ez_keyboard.h"

#include "ui/ez_keyboard_funcs.h"

void EZKeyBoard::Show(const std::string& message, int entry_maxchrs, InputEntered inputEntered, ExitNoInput onExitNoInput)
{
    // Stored before the keyboard opens, so an event raised from then on reaches this caller and
    // not the previous one.
    _inputEntered = std::move(inputEntered);
    _onExitNoInput = std::move(onExitNoInput);
    if (auto* keyboard = EZKeyBoardFuncs::Instance())
        keyboard->ShowKeyboard(message, entry_maxchrs);
}

void EZKeyBoard::Hide()
{
    if (auto* keyboard = EZKeyBoardFuncs::Instance())
        keyboard->HideKeyboard();
}

bool EZKeyBoard::IsShowing()
{
    auto* keyboard = EZKeyBoardFuncs::Existing();
    return keyboard && keyboard->isActive();
}

void EZKeyBoard::Start()
{
    auto* keyboard = EZKeyBoardFuncs::Instance();
    if (!keyboard)
        return;
    keyboard->HideKeyboard();
    keyboard->OnKeyBoardExitEvent.Subscribe(&EZKeyBoard::KeyboardExitedEvent);
    keyboard->OnKeyBoardInputEnteredEvent.Subscribe(&EZKeyBoard::KeyboardInputEntered);
}

void EZKeyBoard::KeyboardExitedEvent()
{
    // A copy, so that a callback which opens the keyboard again (replacing the callbacks) stays alive.
    if (auto callback = _onExitNoInput)
        callback();
}

void EZKeyBoard::KeyboardInputEntered(const std::string& inputentered)
{
    // Copied for the same reason as in KeyboardExitedEvent; an empty callback is skipped.
    if (auto callback = _inputEntered)
        callback(inputentered);
}
