#pragma once
// The tune slots panel's scene: ten slots (title and action button), the mode switch and a close
// button, on a panel that slides up over the record panel.

#include "platform/engine/geometry.h"

class RecordAndPlayPanel;
class SaveLoadTunesPanel;

namespace engine {
class SceneObject;
}

namespace scene {

inline constexpr const char* kSwitchModeButtonName = "SwitchModeBtn";
inline constexpr const char* kSlotsPanelExitName = "SlotsPanelExitBtn";

SaveLoadTunesPanel& BuildSlotsPanel(engine::SceneObject& canvas, engine::Vec2 screen, RecordAndPlayPanel& recorder);

}
