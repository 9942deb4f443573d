// The audio layer heard through the OpenAL loopback device: what plays, at which level and pitch, how a
// sound leaves the mix, how clips are found, and what happens without a device.

#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/audio/decoder.h"
#include "platform/audio/sound_instance.h"
#include "platform/audio/wav_file.h"
#include "platform/resources/resource_loader.h"
#include "platform/system/log.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

using namespace platform::audio;
namespace sa = signal_analysis;

namespace {

constexpr int kRate = 44100;
// At kRate one period is exactly 100 samples, which keeps the expected steps and pitches easy to
// work out.
constexpr float kToneHz = 441.0f;
constexpr float kToneAmplitude = 0.8f;

// The length is cut to whole samples: 1.0 s gives 44100. The phase starts at zero, so the clip
// itself begins without a jump.
std::vector<float> Sine(float hz, float amplitude, double seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / kRate));
    return samples;
}

// An asset folder in a fresh temporary directory with a one-second tone and a file that is not audio.
class AudioLayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep runs that overlap out of each other's folders.
        root = std::filesystem::temp_directory_path() / ("tastivo-audio-" + std::to_string(::getpid()) + "-"
            + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Audio");
        ASSERT_FALSE(WriteWav(root / "Audio/tone.wav", Sine(kToneHz, kToneAmplitude, 1.0), kRate).is_error());
        std::ofstream(root / "Audio/not_audio.wav") << "this is text, not a RIFF file";
        platform::resources::SetRoot(root);
        // The tests reuse the same clip names under different roots, so an entry left by an
        // earlier test must not answer for this one.
        ClearClipCache();
    }
    void TearDown() override
    {
        device.reset();
        // Some tests install a sink that captures a local vector by reference; that vector is gone
        // by now, so the sink is replaced.
        platform::log::SetSink({});
        std::filesystem::remove_all(root);
    }
    void OpenLoopback()
    {
        auto opened = AudioDevice::OpenLoopback(kRate);
        ASSERT_FALSE(opened.is_error()) << opened.error().message;
        device = opened.release_value();
    }
    // Everything from the given second on: the huge length is cut to what was captured by Window.
    std::span<const float> From(double seconds) { return sa::Window(device->captured(), kRate, seconds, 1e9); }

    std::filesystem::path root;
    std::unique_ptr<AudioDevice> device;
};

enum class Removal { Stop, Destroy, PlayAgain };

TEST_F(AudioLayerTest, SoundLeavingTheMixRampsToSilenceWithinAboutFiveMilliseconds)
{
    const struct {
        const char* name;
        Removal removal;
    } cases[] = { { "Stop", Removal::Stop }, { "destroyed instance", Removal::Destroy }, { "Play while playing", Removal::PlayAgain } };
    // The tone's own largest step: anything far above it is a click.
    const float natural_step = kToneAmplitude * float(2 * std::numbers::pi * kToneHz / kRate);

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenLoopback();
        // Loaded anew after each device opens, because a clip loaded without one has no buffer to
        // play.
        auto clip = LoadClip("Audio/tone");
        ASSERT_TRUE(clip);
        auto sound = std::make_unique<SoundInstance>();
        sound->SetClip(clip);
        sound->Play();
        // Stop at a peak of the tone, where a hard stop would drop by the full amplitude.
        const double stop_at = 0.1 + 0.25 / kToneHz;
        device->RenderUntil(stop_at);
        switch (c.removal) {
        case Removal::Stop: sound->Stop(); break;
        case Removal::Destroy: sound.reset(); break;
        // With the clip taken away, Play has nothing new to start, so what is heard afterwards is
        // only the old voice leaving.
        case Removal::PlayAgain: sound->SetClip(nullptr); sound->Play(); break;
        }
        // After the Destroy case the pointer is null, and the first operand keeps IsPlaying from
        // being called on it.
        EXPECT_FALSE(sound && sound->IsPlaying());
        device->RenderUntil(stop_at + 0.05);

        auto after = From(stop_at);
        // Starts 1 ms before the stop so that the join itself is measured. The tone's own step is
        // about 0.05, and a straight drop to zero would be many times that.
        EXPECT_LT(sa::LargestStep(From(stop_at - 0.001)), natural_step * 1.05f);
        // Looks at 2 to 3 ms after the stop, while a ramp of about 5 ms is still under way.
        EXPECT_GT(sa::Peak(sa::Window(after, kRate, 0.002, 0.001)), 0.2f) << "not cut off at once";
        // Covers 6 to 46 ms after the stop, inside the 50 ms rendered past it.
        EXPECT_LT(sa::Peak(sa::Window(after, kRate, 0.006, 0.04)), 1e-4f) << "silent after the ramp";
        // The next case needs a new device, so that its capture and its clock both start at zero.
        device.reset();
    }
}

TEST_F(AudioLayerTest, VolumeAndPitchShapeWhatIsHeard)
{
    const struct {
        float volume, pitch, expected_amplitude, expected_hz;
    } cases[] = {
        { 1.0f, 1.0f, kToneAmplitude, kToneHz },
        { 0.5f, 1.0f, kToneAmplitude * 0.5f, kToneHz },
        { 1.7f, 1.0f, kToneAmplitude, kToneHz }, // clamped to 1
        { 1.0f, 1.0594631f, kToneAmplitude, kToneHz * 1.0594631f },
        { 0.25f, 2.0f, kToneAmplitude * 0.25f, kToneHz * 2 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.volume) + " pitch " + std::to_string(c.pitch));
        OpenLoopback();
        SoundInstance sound;
        sound.SetClip(LoadClip("Audio/tone"));
        sound.SetVolume(c.volume);
        sound.SetPitch(c.pitch);
        sound.Play();
        // Pitch 2 shortens the one-second clip to 0.5 s, so 0.3 s of rendering ends while every
        // case is still sounding.
        device->RenderUntil(0.3);
        auto heard = sa::Window(device->captured(), kRate, 0.1, 0.2);
        // A sine's peak is its RMS times the square root of two: an amplitude of 0.8 has an RMS of
        // about 0.566.
        EXPECT_NEAR(sa::Rms(heard) * std::numbers::sqrt2_v<float>, c.expected_amplitude, 0.01f);
        // The tolerance of 0.2 percent is 0.9 Hz at 441 Hz, far finer than the semitone case,
        // which moves the tone to about 467 Hz. The search range holds both 441 and 882 Hz.
        EXPECT_NEAR(sa::Fundamental(heard, kRate, 300, 1000), c.expected_hz, c.expected_hz * 0.002);
        EXPECT_FLOAT_EQ(sound.volume(), std::min(c.volume, 1.0f));
        device.reset();
    }
}

TEST_F(AudioLayerTest, ClipPlaysToItsEndAndOneShotsOverlapUntilTheirs)
{
    OpenLoopback();
    SoundInstance sound;
    sound.SetClip(LoadClip("Audio/tone"));
    sound.SetVolume(0.25f);
    sound.Play();
    EXPECT_TRUE(sound.IsPlaying());
    // This check and the next one bracket the clip's end at 1 s, with 10 ms to spare on either
    // side.
    device->RenderUntil(0.99);
    EXPECT_TRUE(sound.IsPlaying());
    device->RenderUntil(1.01);
    EXPECT_FALSE(sound.IsPlaying()) << "the one-second clip has ended";

    // Two one-shots in the same instant add up; stopping the instance leaves them sounding.
    device->ClearCaptured();
    // The one-shot's scale multiplies the instance's volume: 2.0 x 0.25 = 0.5. Limiting the scale
    // to 1 beforehand would halve the peak measured below.
    sound.PlayOneShot(LoadClip("Audio/tone"), 2.0f);
    sound.PlayOneShot(LoadClip("Audio/tone"), 2.0f);
    sound.Stop();
    device->RenderUntil(1.5);
    // Capture restarted at 1.01 s while RenderUntil counts from the device's start, so about 0.49
    // s is available here and the window ends at 0.4 s.
    auto both = sa::Window(device->captured(), kRate, 0.1, 0.3);
    // Both tones start in phase, so their peaks add: 2 x 0.5 x 0.8 = 0.8.
    EXPECT_NEAR(sa::Peak(both), 2 * 0.5f * kToneAmplitude, 0.02f);
    device->RenderUntil(2.2);
    // In the restarted capture the one-shots end at about 1 s; the window opens 50 ms later and
    // closes before the 1.19 s rendered so far.
    EXPECT_LT(sa::Peak(sa::Window(device->captured(), kRate, 1.05, 0.1)), 1e-4f) << "one-shots end with their clip";
}

TEST_F(AudioLayerTest, ClipsResolveByNameAndFailuresAreEmptyAndLoggedOnce)
{
    std::vector<std::string> lines;
    platform::log::SetSink([&](platform::log::Level, std::string_view line) { lines.emplace_back(line); });
    OpenLoopback();
    const struct {
        const char* name;
        bool found;
        const char* logged; // a text the single log line contains
    } cases[] = {
        { "Audio/tone", true, nullptr },
        { "Audio/tone.wav", true, nullptr },
        { "Audio/missing", false, "Audio/missing" },
        { "Audio/not_audio", false, "not_audio.wav" },
        { "../outside", false, "../outside" },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count below belongs to this name alone.
        lines.clear();
        auto clip = LoadClip(c.name);
        // The second lookup shows that a found clip is shared and that a failed one does not log
        // again.
        auto again = LoadClip(c.name);
        EXPECT_EQ(bool(clip), c.found);
        if (c.found) {
            EXPECT_EQ(clip, again) << "served from the cache";
            // The fixture's tone lasts one second, so its frame count equals the sample rate.
            EXPECT_EQ(clip->frames(), std::size_t(kRate));
            EXPECT_NE(clip->buffer(), 0u);
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];
        }
    }
}

TEST_F(AudioLayerTest, WithoutADeviceNothingPlaysAndNothingBreaks)
{
    auto clip = LoadClip("Audio/tone");
    ASSERT_TRUE(clip) << "clips are still described";
    EXPECT_EQ(clip->buffer(), 0u);
    SoundInstance sound;
    sound.SetClip(clip);
    sound.SetVolume(0.5f);
    sound.Play();
    sound.PlayOneShot(clip);
    EXPECT_FALSE(sound.IsPlaying());
    // The volume is kept by the instance itself and does not depend on a voice being there.
    EXPECT_FLOAT_EQ(sound.volume(), 0.5f);

    // A clip loaded before a device opened is reloaded, playable, once there is one.
    OpenLoopback();
    // The handle already held stays without a buffer; only a new LoadClip returns a playable clip.
    EXPECT_EQ(clip->buffer(), 0u);
    EXPECT_NE(LoadClip("Audio/tone")->buffer(), 0u);
}

TEST_F(AudioLayerTest, DefaultDeviceOpensForLowLatencyOrTheAppRunsSilent)
{
    std::vector<std::string> lines;
    platform::log::SetSink([&](platform::log::Level, std::string_view line) { lines.emplace_back(line); });
    // The outcome depends on the machine, so both are accepted: a device must report a short
    // latency, and a failure must be logged once.
    auto first = AudioDevice::OpenDefault();
    if (!first.is_error()) {
        EXPECT_GT(first.value()->latency_seconds(), 0.0);
        EXPECT_LT(first.value()->latency_seconds(), 0.05) << "periods of about 256 frames, two of them";
        return;
    }
    // A repeated failure still has to be returned to the caller, but it must not add a second log
    // line.
    auto second = AudioDevice::OpenDefault();
    EXPECT_TRUE(second.is_error());
    EXPECT_EQ(lines.size(), 1u) << "said once";
}

TEST_F(AudioLayerTest, HeadlessOutputRendersExactlyTheSimulatedTimeIntoAWavFile)
{
    device = AudioDevice::OpenForApp(true, root / "out.wav");
    ASSERT_TRUE(device);
    EXPECT_TRUE(device->is_loopback());
    SoundInstance sound;
    sound.SetClip(LoadClip("Audio/tone"));
    sound.Play();
    double time = 0;
    for (int frame = 0; frame < 90; ++frame) {
        time += 1.0f / 60.0f; // the engine's clock advances in single-precision frame times
        device->Advance(time);
    }
    // Ninety steps make about 1.5 s, or 66150 frames. The total is compared with the rounded end
    // time, so rounding each step separately must not let the count drift.
    EXPECT_EQ(device->rendered_frames(), std::size_t(std::llround(time * kRate)));
    // The output goes to the file and is not also gathered in memory.
    EXPECT_TRUE(device->captured().empty());
    // Closing the device completes the file, so it has to happen before decoding.
    device.reset();

    auto written = DecodeFile(root / "out.wav");
    ASSERT_FALSE(written.is_error()) << written.error().message;
    EXPECT_EQ(written.value().frames(), std::size_t(std::llround(time * kRate)));
    EXPECT_EQ(written.value().channels, 1);
    // In 16-bit units the tone peaks at about 0.8 x 32768 = 26214, so 20000 leaves room for a
    // small loss of level.
    EXPECT_GT(*std::max_element(written.value().samples.begin(), written.value().samples.end()), 20000) << "the tone is in it";
}

TEST_F(AudioLayerTest, ClosingTheOutputRampsOutWhatStillSoundsIntoTheWavFile)
{
    // At the app's exit the voices are removed just before the output closes, and an interface click may
    // still ring; the file must not end on a cut.
    const struct {
        const char* name;
        bool one_shot;
    } cases[] = { { "voice removed at exit", false }, { "one-shot still ringing", true } };
    const float natural_step = kToneAmplitude * float(2 * std::numbers::pi * kToneHz / kRate);
    const double close_at = 0.1 + 0.25 / kToneHz; // a peak of the tone

    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases write to the same path; each one closes its device and reads the file before
        // the next begins.
        auto path = root / "exit.wav";
        device = AudioDevice::OpenForApp(true, path);
        ASSERT_TRUE(device);
        auto sound = std::make_unique<SoundInstance>();
        if (c.one_shot) {
            sound->PlayOneShot(LoadClip("Audio/tone"));
        } else {
            sound->SetClip(LoadClip("Audio/tone"));
            sound->Play();
        }
        device->Advance(close_at);
        // The instance goes first and the device right after it, with no Advance in between, so
        // any ramp in the file was rendered by the closing itself.
        sound.reset();
        device.reset();

        auto written = DecodeFile(path);
        ASSERT_FALSE(written.is_error()) << written.error().message;
        std::vector<float> mix;
        for (auto value : written.value().samples)
            mix.push_back(value / 32768.0f);
        auto closed_at = std::size_t(std::llround(close_at * kRate));
        ASSERT_GE(mix.size(), closed_at);
        // Allows 10 ms, or 441 frames, beyond the moment of closing.
        EXPECT_LE(mix.size(), closed_at + std::size_t(0.01 * kRate)) << "only the ramp is added";
        // These 3 ms hold more than one full period of 2.27 ms, so a sounding tone must show its
        // peak of 0.8 in them.
        EXPECT_GT(sa::Peak(sa::Window(mix, kRate, close_at - 0.003, 0.003)), 0.7f) << "it was sounding";
        // The last term is two 16-bit units, allowing for the rounding of the two neighbouring
        // samples.
        EXPECT_LT(sa::LargestStep(sa::Window(mix, kRate, close_at - 0.001, 1)), natural_step * 1.05f + 1.0f / 16384);
        EXPECT_LT(std::fabs(mix.back()), 0.005f) << "the file ends all but silent, not on a cut";
    }
}

}
