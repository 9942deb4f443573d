#pragma once
// A sample clip: decoded audio uploaded once into an OpenAL buffer that any number of sound instances
// play. Clips are shared (std::shared_ptr) so that a voice keeps its clip while the sample table moves
// on to another instrument.

#include "platform/audio/decoder.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform::audio {

class Clip {
public:
    // Uploads the audio to the current device. Without a device the clip keeps its description but has
    // no buffer, and sound instances play nothing from it.
    static std::shared_ptr<const Clip> Create(std::string name, std::filesystem::path path, const DecodedAudio& audio);
    ~Clip();
    Clip(const Clip&) = delete;
    Clip& operator=(const Clip&) = delete;

    const std::string& name() const { return m_name; }
    const std::filesystem::path& path() const { return m_path; }
    int sample_rate() const { return m_sample_rate; }
    int channels() const { return m_channels; }
    std::size_t frames() const { return m_frames; }
    double length_seconds() const { return m_sample_rate > 0 ? double(m_frames) / m_sample_rate : 0.0; }

    // The OpenAL buffer on the current device, or 0 when the clip cannot be heard there (no device, or
    // the device it was uploaded to has been closed since).
    unsigned buffer() const;

private:
    Clip(std::string name, std::filesystem::path path, const DecodedAudio& audio);

    std::string m_name;
    std::filesystem::path m_path;
    int m_sample_rate;
    int m_channels;
    std::size_t m_frames;
    unsigned m_buffer { 0 };
    unsigned m_device_generation { 0 };
};

}
