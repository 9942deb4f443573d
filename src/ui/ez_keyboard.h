#pragma once
// The text keyboard's facade: callers ask for a text with Show(message, maximum length, a callback that
// receives the entered text, a callback for leaving without input). One EZKeyBoard component in the
// scene hides the keyboard before the first frame and relays the keyboard's two events to whichever
// callbacks the latest Show gave.

#include "platform/engine/component.h"

#include <functional>
#include <string>

class EZKeyBoard : public engine::Component {
public:
    using InputEntered = std::function<void(const std::string&)>;
    using ExitNoInput = std::function<void()>;

    static inline InputEntered _inputEntered;
    static inline ExitNoInput _onExitNoInput;

    // Each Show replaces both callbacks.
    static void Show(const std::string& message, int entry_maxchrs, InputEntered inputEntered, ExitNoInput onExitNoInput);
    static void Hide();
    static bool IsShowing();

    void Start() override;

private:
    static void KeyboardExitedEvent();
    static void KeyboardInputEntered(const std::string& inputentered);
};
