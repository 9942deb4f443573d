/*
 * Reads a whole mono or stereo file through libsndfile into one interleaved 16-bit vector,
 * checking the header's figures before it sizes memory by them.
 */
#include "platform/audio/decoder.h"

#include <sndfile.h>

#include <memory>

namespace platform::audio {

ErrorOr<DecodedAudio> DecodeFile(const std::filesystem::path& path)
{
    SF_INFO info {};
    // The unique_ptr closes the file on every return path, including the errors below.
    std::unique_ptr<SNDFILE, int (*)(SNDFILE*)> file(sf_open(path.c_str(), SFM_READ, &info), sf_close);
    if (!file)
        return Error { "not an audio file: " + path.string() + " (" + sf_strerror(nullptr) + ")" };
    if (info.channels < 1 || info.channels > 2)
        return Error { "unsupported channel count " + std::to_string(info.channels) + ": " + path.string() };
    if (info.frames <= 0 || info.samplerate <= 0)
        return Error { "empty audio file: " + path.string() };

    // Floating-point files hold -1 to 1; without scaling they would read as 16-bit silence.
    sf_command(file.get(), SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
    DecodedAudio decoded;
    decoded.sample_rate = info.samplerate;
    decoded.channels = info.channels;
    decoded.samples.resize(static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels));
    auto read = sf_readf_short(file.get(), decoded.samples.data(), info.frames);
    if (read <= 0)
        return Error { "cannot decode " + path.string() };
    // The header's frame count may exceed what could be decoded: 1000 stereo frames reserve 2000
    // values, and if 900 are read the vector shrinks to 1800, leaving no silent tail.
    decoded.samples.resize(static_cast<std::size_t>(read) * static_cast<std::size_t>(info.channels));
    return decoded;
}

}
