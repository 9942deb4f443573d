#pragma once
// One voice: a scene object named after the key it sounds, carrying a playing sound instance. It removes
// itself when its sample has ended, and fades out when its key is released.

#include "platform/audio/sound_instance.h"
#include "platform/engine/component.h"

#include <string>

namespace engine {
class SceneObject;
}

class PianoKeyNote : public engine::Component {
public:
    // Where the voice template is registered unless the scene registers it elsewhere.
    static constexpr std::string_view kTemplatePath = "Keyboard/PianoKeyNote";
    // Registers the voice template: an object carrying a PianoKeyNote at pitch 1.0, not looping.
    static void RegisterTemplate(std::string path = std::string(kTemplatePath));

    platform::audio::SoundInstance audioSource;

    void PlayNote(float vol);
    void ReleaseNote(float fadeoutitme);
    void DestroyNote();
    void Update() override;

    // Fades the sound instance's volume linearly from where it is now to _EndVolume over _FadeLength
    // seconds of the application clock, one step per frame; the voice goes once the volume is 0.
    void VolumeFade(platform::audio::SoundInstance& sound, float _EndVolume, float _FadeLength);
};
