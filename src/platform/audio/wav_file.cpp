/*
 * Writes float samples to a 16-bit PCM WAV through libsndfile, which does the conversion. A writer
 * holds its file open from Create until destruction, so chunks land one after another.
 */
#include "platform/audio/wav_file.h"

#include <sndfile.h>

namespace platform::audio {

ErrorOr<std::unique_ptr<WavFileWriter>> WavFileWriter::Create(const std::filesystem::path& path, int sample_rate, int channels)
{
    SF_INFO info {};
    info.samplerate = sample_rate;
    info.channels = channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return Error { "cannot write " + path.string() + " (" + sf_strerror(nullptr) + ")" };
    // Clip rather than wrap around when a loud mix exceeds full scale.
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return std::unique_ptr<WavFileWriter>(new WavFileWriter(file, channels, path));
}

WavFileWriter::WavFileWriter(void* file, int channels, std::filesystem::path path)
    : m_file(file)
    , m_channels(channels)
    , m_path(std::move(path))
{
}

// Closing also brings the header's length up to date, so the file is complete only once the writer
// is gone.
WavFileWriter::~WavFileWriter() { sf_close(static_cast<SNDFILE*>(m_file)); }

ErrorOr<void> WavFileWriter::Append(std::span<const float> samples)
{
    // Counts whole frames only: 7 samples in 2 channels make 3 frames, and the last sample is not
    // written.
    auto frames = static_cast<sf_count_t>(samples.size() / static_cast<std::size_t>(m_channels));
    if (sf_writef_float(static_cast<SNDFILE*>(m_file), samples.data(), frames) != frames)
        return Error { "cannot write " + m_path.string() };
    return {};
}

ErrorOr<void> WriteWav(const std::filesystem::path& path, std::span<const float> samples, int sample_rate, int channels)
{
    auto writer = WavFileWriter::Create(path, sample_rate, channels);
    if (writer.is_error())
        return writer.error();
    // The result is taken before the local writer is destroyed, which then closes the file.
    return writer.value()->Append(samples);
}

}
