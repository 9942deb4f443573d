/*
 * Creates the controller and sound objects, and gives the sound component both click clips before
 * returning the controller, so the caller receives a fully filled scene core.
 */
#include "scene/app_core_scene.h"

#include "core/app_controller.h"
#include "core/audio_effects.h"
#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"

namespace scene {

AppController& BuildAppCore(engine::Engine& engine)
{
    auto& controller = engine.CreateObject("AppController").AddComponent<AppController>();
    auto& effects = engine.CreateObject("AudioEffects").AddComponent<AudioEffects>();
    effects.ac_click = platform::audio::LoadClip(kIconClickClip);
    effects.ac_record = platform::audio::LoadClip(kRecordClickClip);
    return controller;
}

}
