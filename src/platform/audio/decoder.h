#pragma once
// Decoding of audio files (WAV, FLAC, Ogg Vorbis) into 16-bit PCM, the form clips are uploaded in.

#include "platform/system/error_or.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace platform::audio {

struct DecodedAudio {
    int sample_rate { 0 };
    int channels { 0 };
    std::vector<std::int16_t> samples; // interleaved, frames() * channels values

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Fails for a file that is missing, is not audio, is empty, or has more than two channels.
ErrorOr<DecodedAudio> DecodeFile(const std::filesystem::path& path);

}
