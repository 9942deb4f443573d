/*
 * Drives one replaceable OpenAL source per instance and starts one-shots on sources of their own.
 * No source is deleted here: a replaced or stopped one goes to the device through Retire, a
 * one-shot through AdoptOneShot. A source counts as live only while the device that was current at
 * Play still is, which HasLiveSource checks before any AL call on it.
 */
#include "platform/audio/sound_instance.h"

#include "platform/audio/audio_device.h"

#include <AL/al.h>

#include <algorithm>

namespace platform::audio {

namespace {

// A source that plays straight into the mix: no distance attenuation, no panning by position.
ALuint NewSource(ALuint buffer, float gain, float pitch)
{
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR)
        return 0;
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
    alSourcei(source, AL_LOOPING, AL_FALSE);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, pitch);
    return source;
}

}

SoundInstance::~SoundInstance() { ReleaseSource(); }

bool SoundInstance::HasLiveSource() const
{
    auto* device = AudioDevice::Current();
    return m_source != 0 && device && device->generation() == m_device_generation;
}

void SoundInstance::ReleaseSource()
{
    // The clip travels with the source so that its buffer outlives the fade. Clearing both members
    // afterwards makes a second call do nothing.
    if (HasLiveSource())
        AudioDevice::Current()->Retire(m_source, std::move(m_playing_clip));
    m_source = 0;
    m_playing_clip.reset();
}

void SoundInstance::SetVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    if (HasLiveSource())
        alSourcef(m_source, AL_GAIN, m_volume);
}

void SoundInstance::SetPitch(float pitch)
{
    m_pitch = pitch;
    if (HasLiveSource())
        alSourcef(m_source, AL_PITCH, m_pitch);
}

void SoundInstance::Play()
{
    // Comes first, so the old sound ends even when nothing new can start.
    ReleaseSource();
    auto* device = AudioDevice::Current();
    if (!device || !m_clip || m_clip->buffer() == 0)
        return;
    m_source = NewSource(m_clip->buffer(), m_volume, m_pitch);
    if (m_source == 0)
        return;
    m_device_generation = device->generation();
    // Keeps the sounding buffer alive if SetClip swaps m_clip during playback.
    m_playing_clip = m_clip;
    alSourcePlay(m_source);
}

void SoundInstance::Stop() { ReleaseSource(); }

bool SoundInstance::IsPlaying() const
{
    if (!HasLiveSource())
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void SoundInstance::PlayOneShot(std::shared_ptr<const Clip> clip, float volume_scale) const
{
    auto* device = AudioDevice::Current();
    if (!device || !clip || clip->buffer() == 0)
        return;
    // Clamped after multiplying: volume 0.5 with scale 3 gives 1.5, which plays at 1.
    ALuint source = NewSource(clip->buffer(), std::clamp(m_volume * volume_scale, 0.0f, 1.0f), m_pitch);
    if (source == 0)
        return;
    alSourcePlay(source);
    device->AdoptOneShot(source, std::move(clip));
}

}
