#pragma once
// The song catalogue's components: AWS (the song table's operations) and LoadSongs (the fetch at start).

#include "scene/scene_services.h"

namespace engine {
class Engine;
}
class AWS;

namespace scene {

// Null when the services lack an HTTP client or a configuration.
AWS* BuildCatalogue(engine::Engine& engine, const SceneServices& services);

}
