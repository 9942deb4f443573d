#pragma once
// The on-screen text keyboard's scene: its overlay root "QJ_EZKeyBoard" on a canvas of its own, the
// backdrop, panel, input line, the five key rows with their labels, and the facade component.

namespace engine {
class Engine;
}

namespace scene {

// Above the panels, below the pop-up dialogs (which may answer what was typed).
inline constexpr int kTextKeyboardSortOrder = 80;

void BuildTextKeyboard(engine::Engine& engine);

}
