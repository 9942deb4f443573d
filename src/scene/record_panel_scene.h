#pragma once
// The record panel's scene: the recorder component (on an object that stays active) and its panel of
// four buttons that slides down from the top edge, wired to the keyboard and its voices.

#include "platform/engine/geometry.h"

class RecordAndPlayPanel;

namespace engine {
class SceneObject;
}

namespace scene {

struct KeyboardParts;

// Names the automation taps.
inline constexpr const char* kRecordButtonName = "RecordAndPlayBtn";
inline constexpr const char* kPlayButtonName = "PlayCurrentTuneBtn";
inline constexpr const char* kSaveLoadButtonName = "SaveLoadBtn";
inline constexpr const char* kRecordPanelExitName = "RecordPanelExitBtn";

RecordAndPlayPanel& BuildRecordPanel(engine::SceneObject& canvas, engine::Vec2 screen, const KeyboardParts& keyboard);

}
