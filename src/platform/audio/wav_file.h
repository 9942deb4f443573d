#pragma once
// Writing rendered audio (float samples, -1 to 1) to 16-bit PCM WAV files: whole buffers at once, or
// appended chunk by chunk while a mix is being rendered.

#include "platform/system/error_or.h"

#include <filesystem>
#include <memory>
#include <span>

namespace platform::audio {

ErrorOr<void> WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sample_rate, int channels = 1);

class WavFileWriter {
public:
    static ErrorOr<std::unique_ptr<WavFileWriter>> Create(const std::filesystem::path& path, int sample_rate, int channels);
    ~WavFileWriter();
    WavFileWriter(const WavFileWriter&) = delete;
    WavFileWriter& operator=(const WavFileWriter&) = delete;

    // Interleaved samples; values beyond -1 to 1 are clipped, not wrapped.
    ErrorOr<void> Append(std::span<const float> samples);

private:
    WavFileWriter(void* file, int channels, std::filesystem::path path);

    void* m_file; // SNDFILE*, kept opaque so that users need no libsndfile header
    int m_channels;
    std::filesystem::path m_path;
};

}
