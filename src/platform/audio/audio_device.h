#pragma once
// The audio output: OpenAL Soft on the system's default device, or on a loopback device that renders the
// mix into memory (tests) or into a WAV file (headless runs with --audio-out). One device is open at a
// time; sound instances and clips use whichever is current, and play nothing while none is.
//
// Sections: opening (low-latency attributes, reported latency), rendering the loopback mix, and the
// anti-click ramp for sources that are stopped or removed while they still sound.

#include "platform/audio/clip.h"
#include "platform/audio/wav_file.h"
#include "platform/system/error_or.h"

#include <chrono>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::audio {

class AudioDevice {
public:
    // The default output device, asked for periods of about 256 frames, two of them. When no device can
    // be opened the error says why; the app then runs silent (logged once here).
    static ErrorOr<std::unique_ptr<AudioDevice>> OpenDefault();
    // A loopback device rendering mono float samples at the given rate. With keep_in_memory the rendered
    // mix is collected in captured(); otherwise it only goes to the WAV file set with StreamToWav.
    static ErrorOr<std::unique_ptr<AudioDevice>> OpenLoopback(int sample_rate = 44100, bool keep_in_memory = true);

    static AudioDevice* Current();

    // The app's output. Headless runs, and runs given a file to render into (`audio_out`), mix on a
    // loopback device that follows the engine's clock, so a headless run renders exactly its simulated
    // time; other runs use the default device. Null when no output can be opened: the app then runs
    // silent, as logged.
    static std::unique_ptr<AudioDevice> OpenForApp(bool headless, const std::filesystem::path& audio_out);

    // Ramps out the sources it owns that still sound (retired ones, one-shots still playing) before it
    // closes, so that closing never clicks.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    bool is_loopback() const { return m_loopback; }
    int sample_rate() const { return m_sample_rate; }
    const std::string& name() const { return m_name; }
    // Output latency as the device reports it through AL_SOFT_source_latency (0 when not reported).
    double latency_seconds() const { return m_latency_seconds; }
    // Changes every time a device is opened, so that clips and sources of a closed device are not used.
    unsigned generation() const { return m_generation; }

    // Once per frame, with the engine's clock: a loopback device renders up to that time; both free
    // one-shots that have ended and sources whose ramp to silence is over.
    void Advance(double clock_seconds);
    void Pump();

    // Loopback only: renders the next `frames` frames of the mix.
    void Render(std::size_t frames);
    // Loopback only: renders up to `seconds` since the device was opened, so a run that advances its clock
    // frame by frame renders exactly its simulated time.
    void RenderUntil(double seconds);
    std::size_t rendered_frames() const { return m_rendered_frames; }
    std::span<const float> captured() const { return m_captured; }
    void ClearCaptured() { m_captured.clear(); }
    // Loopback only: from now on every rendered frame is also appended to this WAV file.
    ErrorOr<void> StreamToWav(const std::filesystem::path& path);

    // For the audio layer's own sound objects: hands over a source that may still be sounding. The device
    // ramps it to silence within about 5 ms and then deletes it.
    void Retire(unsigned source, std::shared_ptr<const Clip> clip);
    // For one-shots: a playing source that the device deletes once it has played to its end.
    void AdoptOneShot(unsigned source, std::shared_ptr<const Clip> clip);

private:
    struct OwnedSource {
        unsigned source;
        std::shared_ptr<const Clip> clip;
        float start_gain { 0 };
        std::size_t start_frame { 0 };
        std::chrono::steady_clock::time_point deadline {};
        bool silenced { false };
    };

    AudioDevice(void* device, void* context, bool loopback, int sample_rate);
    void ReadLatency();
    void StepRamps(std::size_t chunk_end_frame);
    void FreeEndedOneShots();
    void FreeSilencedSources(std::chrono::steady_clock::time_point now);
    void RenderChunk(std::size_t frames);
    void FinishRamps();

    void* m_device;  // ALCdevice*
    void* m_context; // ALCcontext*
    bool m_loopback;
    int m_sample_rate;
    std::string m_name;
    double m_latency_seconds { 0 };
    std::chrono::steady_clock::duration m_ramp_hold {};
    unsigned m_generation;

    std::vector<OwnedSource> m_retiring;
    std::vector<OwnedSource> m_one_shots;

    bool m_keep_in_memory { true };
    std::size_t m_rendered_frames { 0 };
    std::vector<float> m_captured;
    std::vector<float> m_chunk;
    std::unique_ptr<WavFileWriter> m_wav;
};

}
