/*
 * Runs one voice from its start to the removal of its scene object. PlayNote sets the volume
 * before starting the sound. After that two paths lead to DestroyNote: Update, once the source no
 * longer plays, and the fade task, once the volume is no longer above 0. The sound must be started
 * before the first Update, which removes a voice that is not playing.
 */
#include "keyboard/piano_key_note.h"

#include "platform/engine/engine.h"

#include <optional>

namespace {

// One fade: stepped once per frame by the engine until it removes its voice.
struct VolumeFadeTask {
    platform::audio::SoundInstance* sound;
    float endVolume;
    float fadeLength;
    PianoKeyNote* voice;
    std::optional<float> startVolume;
    float startTime { 0 };

    bool operator()()
    {
        if (!startVolume) {
            startVolume = sound->volume();
            startTime = engine::Time();
        }
        // The negated comparison also holds for NaN, so such a volume ends the voice too.
        if (!(sound->volume() > 0)) {
            voice->DestroyNote();
            return false;
        }
        float progress = (engine::Time() - startTime) / fadeLength;
        // From 0.8 to 0 over 0.5 s, the volume is 0.4 after 0.25 s; the step after it reaches 0
        // removes the voice.
        sound->SetVolume(*startVolume + (endVolume - *startVolume) * progress);
        return true;
    }
};

}

void PianoKeyNote::RegisterTemplate(std::string path)
{
    engine::Engine::RegisterTemplate(std::move(path), [](engine::SceneObject& parent) -> engine::SceneObject& {
        auto& object = parent.AddChild("PianoKeyNote");
        object.AddComponent<PianoKeyNote>().audioSource.SetPitch(1.0f);
        return object;
    });
}

void PianoKeyNote::PlayNote(float vol)
{
    audioSource.SetVolume(vol);
    audioSource.Play();
}

void PianoKeyNote::ReleaseNote(float fadeoutitme) { VolumeFade(audioSource, 0.0f, fadeoutitme); }

void PianoKeyNote::DestroyNote()
{
    // Stopping hands the sound to the audio layer's ramp, so the voice leaves the mix now and smoothly.
    audioSource.Stop();
    engine().RemoveNow(object());
}

void PianoKeyNote::Update()
{
    if (!audioSource.IsPlaying())
        DestroyNote();
}

void PianoKeyNote::VolumeFade(platform::audio::SoundInstance& sound, float _EndVolume, float _FadeLength)
{
    StartTask(VolumeFadeTask { &sound, _EndVolume, _FadeLength, this });
}
