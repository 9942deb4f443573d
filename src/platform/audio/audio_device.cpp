#include "platform/audio/audio_device.h"

#include "platform/audio/clip_cache.h"
#include "platform/system/log.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

// Index: low-latency configuration · opening · latency · rendering (loopback) · ramps and one-shots · closing

namespace platform::audio {

namespace {

AudioDevice* g_current = nullptr;
unsigned g_generation = 0;

constexpr int kPeriodFrames = 256;
constexpr int kPeriods = 2;
// The anti-click ramp: a source leaves the mix over this time instead of stopping on a sample.
constexpr double kRampSeconds = 0.005;
// While a ramp runs, the loopback mix is rendered in steps this small so that the gain follows the ramp
// closely; OpenAL Soft interpolates each gain change across the step it renders next.
constexpr std::size_t kRampStepFrames = 64;
constexpr std::size_t kPlainStepFrames = 1024;

ALCdevice* AsDevice(void* device) { return static_cast<ALCdevice*>(device); }

// OpenAL Soft 1.19 takes its period size and count from its configuration only (Debian's default is
// 1024 x 3, about 70 ms; the ALC_REFRESH attribute does not change it). Its configuration is read once,
// when the first device is opened, and ALSOFT_CONF names an extra file read after the system's. This
// file lives only while the device opens. A configuration the user chose is left alone.
class LowLatencyConfiguration {
public:
    LowLatencyConfiguration()
    {
        static bool requested = false;
        if (requested || std::getenv("ALSOFT_CONF"))
            return;
        requested = true;
        auto pattern = (std::filesystem::temp_directory_path() / "tastivo-alsoft-XXXXXX").string();
        int fd = mkstemp(pattern.data());
        if (fd < 0)
            return;
        close(fd);
        std::ofstream(pattern) << "[general]\nperiod_size = " << kPeriodFrames << "\nperiods = " << kPeriods << "\n";
        setenv("ALSOFT_CONF", pattern.c_str(), 0);
        m_path = pattern;
    }
    ~LowLatencyConfiguration()
    {
        if (m_path.empty())
            return;
        unsetenv("ALSOFT_CONF");
        std::error_code ec;
        std::filesystem::remove(m_path, ec);
    }
    LowLatencyConfiguration(const LowLatencyConfiguration&) = delete;
    LowLatencyConfiguration& operator=(const LowLatencyConfiguration&) = delete;

private:
    std::filesystem::path m_path;
};

}

AudioDevice* AudioDevice::Current() { return g_current; }

// ---- opening

ErrorOr<std::unique_ptr<AudioDevice>> AudioDevice::OpenDefault()
{
    if (g_current)
        return Error { "an audio device is already open" };
    ALCdevice* device = nullptr;
    {
        LowLatencyConfiguration low_latency;
        device = alcOpenDevice(nullptr);
    }
    if (!device) {
        log::Once(log::Level::Warning, "audio-no-device", "no audio output device could be opened; running without sound");
        return Error { "no audio output device" };
    }
    ALCint attributes[] = { ALC_FREQUENCY, 44100, ALC_REFRESH, 44100 / kPeriodFrames, 0 };
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        log::Once(log::Level::Warning, "audio-no-device", "the audio output device refused a context; running without sound");
        return Error { "no audio context" };
    }
    ALCint frequency = 44100, refresh = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &frequency);
    alcGetIntegerv(device, ALC_REFRESH, 1, &refresh);
    auto result = std::unique_ptr<AudioDevice>(new AudioDevice(device, context, false, frequency));
    // A retired source is silent after the mixer's next period; it is freed a little after that.
    double period = refresh > 0 ? 1.0 / refresh : double(kPeriodFrames) / frequency;
    result->m_ramp_hold = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(3 * period, 0.010)));
    if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER))
        result->m_name = name;
    result->ReadLatency();
    log::Info("audio output: " + result->m_name + ", " + std::to_string(frequency) + " Hz, "
        + std::to_string(refresh) + " updates/s, latency " + std::to_string(result->m_latency_seconds * 1000.0) + " ms");
    return result;
}

ErrorOr<std::unique_ptr<AudioDevice>> AudioDevice::OpenLoopback(int sample_rate, bool keep_in_memory)
{
    if (g_current)
        return Error { "an audio device is already open" };
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
        return Error { "OpenAL has no loopback device (ALC_SOFT_loopback)" };
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device)
        return Error { "cannot open an OpenAL loopback device" };
    ALCint attributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
        ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, sample_rate,
        0,
    };
    if (!alcIsRenderFormatSupportedSOFT(device, sample_rate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return Error { "the loopback device cannot render mono float at " + std::to_string(sample_rate) + " Hz" };
    }
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        return Error { "cannot create a context on the loopback device" };
    }
    auto result = std::unique_ptr<AudioDevice>(new AudioDevice(device, context, true, sample_rate));
    result->m_name = "loopback";
    result->m_keep_in_memory = keep_in_memory;
    return result;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenForApp(bool headless, const std::filesystem::path& audio_out)
{
    auto opened = headless || !audio_out.empty() ? OpenLoopback(44100, false) : OpenDefault();
    if (opened.is_error()) {
        log::Once(log::Level::Warning, "audio-no-device", "no audio output (" + opened.error().message + "); running without sound");
        return nullptr;
    }
    auto device = opened.release_value();
    if (!audio_out.empty()) {
        if (auto streaming = device->StreamToWav(audio_out); streaming.is_error())
            log::Error(streaming.error().message);
    }
    return device;
}

AudioDevice::AudioDevice(void* device, void* context, bool loopback, int sample_rate)
    : m_device(device)
    , m_context(context)
    , m_loopback(loopback)
    , m_sample_rate(sample_rate)
    , m_generation(++g_generation)
{
    g_current = this;
    // Clips cached without a device (or on an earlier one) have no buffer here.
    ClearClipCache();
}

// ---- latency

void AudioDevice::ReadLatency()
{
    if (!alIsExtensionPresent("AL_SOFT_source_latency"))
        return;
    ALuint probe = 0;
    alGenSources(1, &probe);
    ALdouble offset_and_latency[2] = { 0, 0 };
    alGetSourcedvSOFT(probe, AL_SEC_OFFSET_LATENCY_SOFT, offset_and_latency);
    alDeleteSources(1, &probe);
    m_latency_seconds = offset_and_latency[1];
}

// ---- rendering (loopback)

void AudioDevice::Render(std::size_t frames)
{
    if (!m_loopback)
        return;
    while (frames > 0) {
        auto step = std::min(frames, m_retiring.empty() ? kPlainStepFrames : kRampStepFrames);
        StepRamps(m_rendered_frames + step);
        RenderChunk(step);
        frames -= step;
        // A source whose gain reached 0 with the step just rendered is silent now and can go.
        std::erase_if(m_retiring, [](const OwnedSource& owned) {
            if (!owned.silenced)
                return false;
            alSourceStop(owned.source);
            alDeleteSources(1, &owned.source);
            return true;
        });
    }
    FreeEndedOneShots();
}

void AudioDevice::RenderUntil(double seconds)
{
    auto target = static_cast<std::size_t>(std::llround(std::max(0.0, seconds) * m_sample_rate));
    if (target > m_rendered_frames)
        Render(target - m_rendered_frames);
}

void AudioDevice::RenderChunk(std::size_t frames)
{
    m_chunk.resize(frames);
    alcRenderSamplesSOFT(AsDevice(m_device), m_chunk.data(), static_cast<ALCsizei>(frames));
    m_rendered_frames += frames;
    if (m_keep_in_memory)
        m_captured.insert(m_captured.end(), m_chunk.begin(), m_chunk.end());
    if (m_wav) {
        if (auto written = m_wav->Append(m_chunk); written.is_error()) {
            log::Error(written.error().message);
            m_wav.reset();
        }
    }
}

ErrorOr<void> AudioDevice::StreamToWav(const std::filesystem::path& path)
{
    if (!m_loopback)
        return Error { "only a loopback device renders into a file" };
    auto writer = WavFileWriter::Create(path, m_sample_rate, 1);
    if (writer.is_error())
        return writer.error();
    m_wav = writer.release_value();
    return {};
}

// ---- ramps and one-shots

void AudioDevice::Retire(unsigned source, std::shared_ptr<const Clip> clip)
{
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        alDeleteSources(1, &source);
        return;
    }
    OwnedSource owned { source, std::move(clip) };
    alGetSourcef(source, AL_GAIN, &owned.start_gain);
    owned.start_frame = m_rendered_frames;
    if (!m_loopback) {
        // Freed here too, so that sources never pile up even in a frame loop that pumps rarely.
        FreeSilencedSources(std::chrono::steady_clock::now());
        // The device's mixer interpolates a gain change across its next period (about 5.8 ms with 256
        // frames), which is the ramp; the source is freed once that period has surely been mixed.
        alSourcef(source, AL_GAIN, 0.0f);
        owned.deadline = std::chrono::steady_clock::now() + m_ramp_hold;
    }
    m_retiring.push_back(std::move(owned));
}

void AudioDevice::AdoptOneShot(unsigned source, std::shared_ptr<const Clip> clip)
{
    FreeEndedOneShots();
    m_one_shots.push_back(OwnedSource { source, std::move(clip) });
}

void AudioDevice::StepRamps(std::size_t chunk_end_frame)
{
    auto ramp_frames = std::max(1.0, kRampSeconds * m_sample_rate);
    for (auto& owned : m_retiring) {
        double progress = double(chunk_end_frame - owned.start_frame) / ramp_frames;
        float gain = progress >= 1.0 ? 0.0f : owned.start_gain * float(1.0 - progress);
        alSourcef(owned.source, AL_GAIN, gain);
        owned.silenced = gain == 0.0f;
    }
}

void AudioDevice::FreeEndedOneShots()
{
    std::erase_if(m_one_shots, [](const OwnedSource& owned) {
        ALint state = AL_STOPPED;
        alGetSourcei(owned.source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING)
            return false;
        alDeleteSources(1, &owned.source);
        return true;
    });
}

void AudioDevice::FreeSilencedSources(std::chrono::steady_clock::time_point now)
{
    std::erase_if(m_retiring, [now](const OwnedSource& owned) {
        if (now < owned.deadline)
            return false;
        alSourceStop(owned.source);
        alDeleteSources(1, &owned.source);
        return true;
    });
}

void AudioDevice::Advance(double clock_seconds)
{
    if (m_loopback)
        RenderUntil(clock_seconds);
    Pump();
}

void AudioDevice::Pump()
{
    FreeEndedOneShots();
    if (!m_loopback)
        FreeSilencedSources(std::chrono::steady_clock::now());
}

// ---- closing

// Closing the device cuts off whatever still sounds, which clicks like any other hard stop: at the app's
// exit the voices have just been retired and the interface click may still ring. One-shots still playing
// are retired too, and the device closes only once every ramp is over; a loopback device renders the
// ramps (into its WAV file as well), the default device waits until it has surely mixed them.
void AudioDevice::FinishRamps()
{
    auto one_shots = std::move(m_one_shots);
    m_one_shots.clear();
    for (auto& owned : one_shots)
        Retire(owned.source, std::move(owned.clip));
    if (m_retiring.empty())
        return;
    if (m_loopback) {
        while (!m_retiring.empty())
            Render(kRampStepFrames);
        return;
    }
    auto last = std::max_element(m_retiring.begin(), m_retiring.end(),
        [](const OwnedSource& a, const OwnedSource& b) { return a.deadline < b.deadline; })->deadline;
    std::this_thread::sleep_until(last);
    FreeSilencedSources(last);
}

AudioDevice::~AudioDevice()
{
    // Frees every source the device owns, so that no clip the cache lets go is still in use.
    FinishRamps();
    ClearClipCache();
    m_wav.reset();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(m_context));
    alcCloseDevice(AsDevice(m_device));
    g_current = nullptr;
}

}
