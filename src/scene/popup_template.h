#pragma once
// The pop-up dialog's template, "BrindleKit/EZPopup/EZPopUpStd": a dimmed backdrop over the whole
// screen, a centred panel with the title, the message and three buttons, its own canvas, and the
// "FadeIn" and "FadeOut" clips. The visible buttons are spaced evenly along the panel's bottom.

namespace engine {
class Engine;
}

namespace scene {

void RegisterPopupTemplate();
// The facade's object at the top of the scene; dialogs are created under it.
void BuildPopups(engine::Engine& engine);

}
