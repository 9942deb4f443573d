#pragma once
// The scene the app starts with: every object, name, size, sprite, text and animation, and the wiring
// between components. This is the code form of an engine's scene file; behaviour lives in the
// subsystems.

#include "scene/scene_services.h"

namespace engine {
class Engine;
}

namespace scene {

void BuildStartScene(engine::Engine& engine, const SceneServices& services = {});

}
