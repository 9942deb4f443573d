// The interface clicks as heard: rendered on the loopback device from the real click samples.

#include "core/audio_effects.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"
#include "signal_analysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kRate = 44100;

class ClickRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
        device = platform::audio::AudioDevice::OpenLoopback(kRate).release_value();
        engine = std::make_unique<engine::Engine>();
    }
    void TearDown() override
    {
        engine.reset();
        device.reset();
    }

    AudioEffects& AddEffects()
    {
        auto& effects = engine->CreateObject("AudioEffects").AddComponent<AudioEffects>();
        effects.ac_click = platform::audio::LoadClip("Audio/ui/icon_click");
        effects.ac_record = platform::audio::LoadClip("Audio/ui/record_click");
        return effects;
    }

    // Plays `clicks` in one frame and returns a quarter second of what was heard from then on.
    std::vector<float> Hear(void (*play)(), int clicks)
    {
        Frame();
        device->ClearCaptured();
        for (int i = 0; i < clicks; ++i)
            play();
        for (int frame = 0; frame < 15; ++frame)
            Frame();
        auto captured = device->captured();
        return { captured.begin(), captured.end() };
    }

    // Renders by frame count, not up to the engine's clock, since a test may start a new engine.
    void Frame()
    {
        engine->Step(1.f / 60);
        device->Render(kRate / 60);
    }

    std::unique_ptr<platform::audio::AudioDevice> device;
    std::unique_ptr<engine::Engine> engine;
};

TEST_F(ClickRig, TheSamplesAreShortAudibleClicks)
{
    for (const char* name : { "Audio/ui/icon_click", "Audio/ui/record_click" }) {
        auto clip = platform::audio::LoadClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length_seconds(), 0.01) << name;
        EXPECT_LT(clip->length_seconds(), 0.15) << name;
    }
}

TEST_F(ClickRig, TwoClicksInOneFrameOverlap)
{
    AddEffects();
    engine->Boot();
    auto one = Hear(&AudioEffects::PlayIconClick, 1);
    auto two = Hear(&AudioEffects::PlayIconClick, 2);
    float single = signal_analysis::Rms(one);
    ASSERT_GT(single, 0.01f) << "the click is heard";
    // Two clicks started together add up; a second one cutting off the first would sound as one.
    EXPECT_GT(signal_analysis::Rms(two), 1.8f * single);
}

TEST_F(ClickRig, ASecondAudioEffectsRemovesItselfAndClicksSoundOnce)
{
    auto& first = AddEffects();
    auto& second = AddEffects();
    engine::WeakRef<engine::SceneObject> second_object(&second.object());
    engine->Boot();
    Frame();
    EXPECT_EQ(AudioEffects::Instance(), &first);
    EXPECT_FALSE(second_object) << "the second object is gone";
    auto heard = Hear(&AudioEffects::PlayIconClick, 1);

    // A lone effects object as the reference for one click.
    engine.reset();
    engine = std::make_unique<engine::Engine>();
    AddEffects();
    engine->Boot();
    auto reference = Hear(&AudioEffects::PlayIconClick, 1);
    EXPECT_NEAR(signal_analysis::Rms(heard), signal_analysis::Rms(reference), 0.05f * signal_analysis::Rms(reference));
}

TEST_F(ClickRig, TheRecordClickIsLowerThanTheIconClick)
{
    AddEffects();
    engine->Boot();
    auto icon = Hear(&AudioEffects::PlayIconClick, 1);
    auto record = Hear(&AudioEffects::PlayRecordClick, 1);
    ASSERT_GT(signal_analysis::Rms(record), 0.005f);
    double icon_hz = signal_analysis::StrongestFrequency(icon, kRate, 300, 8000);
    double record_hz = signal_analysis::StrongestFrequency(record, kRate, 300, 8000);
    EXPECT_LT(record_hz * 1.5, icon_hz) << icon_hz << " Hz vs " << record_hz << " Hz";
}

}
