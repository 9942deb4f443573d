/*
 * Copies decoded samples into one OpenAL buffer and stamps it with the generation of the device it
 * was made on. Every later use of the handle goes through buffer(), which checks that stamp
 * against the current device.
 */
#include "platform/audio/clip.h"

#include "platform/audio/audio_device.h"

#include <AL/al.h>

namespace platform::audio {

std::shared_ptr<const Clip> Clip::Create(std::string name, std::filesystem::path path, const DecodedAudio& audio)
{
    return std::shared_ptr<const Clip>(new Clip(std::move(name), std::move(path), audio));
}

Clip::Clip(std::string name, std::filesystem::path path, const DecodedAudio& audio)
    : m_name(std::move(name))
    , m_path(std::move(path))
    , m_sample_rate(audio.sample_rate)
    , m_channels(audio.channels)
    , m_frames(audio.frames())
{
    auto* device = AudioDevice::Current();
    if (!device)
        return;
    // Drops any error left by earlier calls, so the single check below covers just this buffer's
    // creation and upload.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, audio.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, audio.samples.data(),
        static_cast<ALsizei>(audio.samples.size() * sizeof(std::int16_t)), audio.sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return;
    }
    m_buffer = buffer;
    m_device_generation = device->generation();
}

Clip::~Clip()
{
    // After a device change the same number could name another clip's buffer, so a stale handle is
    // not deleted.
    if (buffer() != 0)
        alDeleteBuffers(1, &m_buffer);
}

unsigned Clip::buffer() const
{
    auto* device = AudioDevice::Current();
    return device && device->generation() == m_device_generation ? m_buffer : 0;
}

}
