// The default-device path on OpenAL Soft's wave-file backend, which mixes in real time like a sound
// card and writes what it mixes to a file: the low-latency periods, the latency it reports, and the ramp
// that takes a stopped sound out of a real-time mix. This program selects that backend for itself,
// before OpenAL reads its configuration at the first device it opens.

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/decoder.h"
#include "platform/audio/sound_instance.h"
#include "platform/audio/wav_file.h"
#include "platform/resources/resource_loader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <thread>
#include <unistd.h>

using namespace platform::audio;

namespace {

// A folder with the backend's configuration, the file it mixes into, and a tone to play.
const std::filesystem::path& WaveDeviceFolder()
{
    static const std::filesystem::path folder = [] {
        auto dir = std::filesystem::temp_directory_path() / ("tastivo-wave-device-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Audio");
        std::ofstream(dir / "alsoft.conf") << "[wave]\nfile = " << (dir / "mix.wav").string() << "\n";
        setenv("ALSOFT_DRIVERS", "wave", 1);
        setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
        std::vector<float> tone(44100);
        for (std::size_t i = 0; i < tone.size(); ++i)
            tone[i] = 0.8f * float(std::sin(2 * std::numbers::pi * 441.0 * double(i) / 44100));
        (void)WriteWav(dir / "Audio/tone.wav", tone, 44100);
        platform::resources::SetRoot(dir);
        return dir;
    }();
    return folder;
}

class DefaultDevice : public ::testing::Test {
protected:
    static void TearDownTestSuite() { std::filesystem::remove_all(WaveDeviceFolder()); }
};

TEST_F(DefaultDevice, OpensWithPeriodsOfAbout256FramesAndReportsItsLatency)
{
    WaveDeviceFolder();
    auto opened = AudioDevice::OpenDefault();
    ASSERT_FALSE(opened.is_error()) << opened.error().message;
    auto& device = *opened.value();
    EXPECT_FALSE(device.is_loopback());
    EXPECT_GT(device.latency_seconds(), 0.0);
    // Two periods of 256 frames at 44.1 kHz are 11.6 ms; Debian's default of 1024 x 3 would be 70 ms.
    EXPECT_LT(device.latency_seconds(), 0.0125);
}

TEST_F(DefaultDevice, AStoppedSoundLeavesTheRealTimeMixWithoutAClick)
{
    auto& folder = WaveDeviceFolder();
    {
        auto opened = AudioDevice::OpenDefault();
        ASSERT_FALSE(opened.is_error()) << opened.error().message;
        auto device = opened.release_value();
        SoundInstance sound;
        sound.SetClip(LoadClip("Audio/tone"));
        sound.Play();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        sound.Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        device->Pump();
    }
    auto mix = DecodeFile(folder / "mix.wav");
    ASSERT_FALSE(mix.is_error()) << mix.error().message;
    auto& audio = mix.value();
    int channels = audio.channels;
    int largest_step = 0, loudest = 0;
    for (std::size_t i = 1; i < audio.frames(); ++i) {
        int value = audio.samples[i * channels];
        largest_step = std::max(largest_step, std::abs(value - audio.samples[(i - 1) * channels]));
        loudest = std::max(loudest, std::abs(value));
    }
    EXPECT_GT(loudest, 8000) << "the tone was mixed";
    // The tone's own largest step, in 16-bit units, at the level the device mixes it (its first channel).
    double natural = loudest * 2 * std::numbers::pi * 441.0 / audio.sample_rate;
    EXPECT_LT(largest_step, natural * 1.1 + 2);
    EXPECT_EQ(audio.samples[(audio.frames() - 1) * channels], 0) << "silent at the end";
}

TEST_F(DefaultDevice, ClosingWhileSoundsRingEndsTheMixOnSilence)
{
    // At the app's exit the voices are removed just before the device closes, and an interface click
    // may still ring: what the device mixed last must be the end of their ramps, not a cut.
    const struct {
        const char* name;
        bool one_shot;
    } cases[] = { { "voice removed at exit", false }, { "one-shot still ringing", true } };
    auto& folder = WaveDeviceFolder();
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            auto opened = AudioDevice::OpenDefault();
            ASSERT_FALSE(opened.is_error()) << opened.error().message;
            auto device = opened.release_value();
            auto sound = std::make_unique<SoundInstance>();
            if (c.one_shot) {
                sound->PlayOneShot(LoadClip("Audio/tone"));
            } else {
                sound->SetClip(LoadClip("Audio/tone"));
                sound->Play();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            sound.reset();
        }
        auto mix = DecodeFile(folder / "mix.wav");
        ASSERT_FALSE(mix.is_error()) << mix.error().message;
        auto& audio = mix.value();
        int loudest = 0;
        for (std::size_t i = 0; i < audio.frames(); ++i)
            loudest = std::max(loudest, std::abs(int(audio.samples[i * audio.channels])));
        EXPECT_GT(loudest, 8000) << "the tone was mixed";
        EXPECT_LT(std::abs(int(audio.samples[(audio.frames() - 1) * audio.channels])), 64) << "the mix ends silent";
    }
}

}
