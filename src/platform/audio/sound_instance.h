#pragma once
// A sound instance: one clip played with a volume and a pitch on one OpenAL source, plus one-shots
// (overlapping plays of any clip that run to their end on their own sources).
//
// Stopping, replaying or destroying an instance while it sounds hands its source to the device, which
// ramps it to silence within about 5 ms: removing a voice never clicks.

#include "platform/audio/clip.h"

#include <memory>

namespace platform::audio {

class SoundInstance {
public:
    SoundInstance() = default;
    ~SoundInstance();
    SoundInstance(const SoundInstance&) = delete;
    SoundInstance& operator=(const SoundInstance&) = delete;

    // Takes effect at the next Play; a sound already playing keeps its clip.
    void SetClip(std::shared_ptr<const Clip> clip) { m_clip = std::move(clip); }
    const std::shared_ptr<const Clip>& clip() const { return m_clip; }

    // Volumes are clamped to 0 to 1, and volume() returns the clamped value.
    void SetVolume(float volume);
    float volume() const { return m_volume; }
    void SetPitch(float pitch);
    float pitch() const { return m_pitch; }

    // Starts the clip from its beginning; nothing plays without a clip or an audio device.
    void Play();
    void Stop();
    // True while the clip sounds: false once it has played to its end, and false if nothing could play.
    bool IsPlaying() const;

    // Plays a clip once at volume() * volume_scale, overlapping whatever this instance plays. One-shots
    // are never stopped, not even by Stop or by destroying the instance.
    void PlayOneShot(std::shared_ptr<const Clip> clip, float volume_scale = 1.0f) const;

private:
    bool HasLiveSource() const;
    void ReleaseSource();

    std::shared_ptr<const Clip> m_clip;
    std::shared_ptr<const Clip> m_playing_clip;
    float m_volume { 1.0f };
    float m_pitch { 1.0f };
    unsigned m_source { 0 };
    unsigned m_device_generation { 0 };
};

}
