#pragma once
// The application's root objects: the controller that restores the persisted state at start and quits
// on the back key, and the interface sounds with their two click samples.

class AppController;

namespace engine {
class Engine;
}

namespace scene {

// The click samples' resource names (rendered at set-up into assets/Audio/ui/).
inline constexpr const char* kIconClickClip = "Audio/ui/icon_click";
inline constexpr const char* kRecordClickClip = "Audio/ui/record_click";

AppController& BuildAppCore(engine::Engine& engine);

}
