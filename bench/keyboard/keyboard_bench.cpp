// The keyboard's own work: one resize step (88 keys re-laid, labels re-scaled, the scroll position
// re-applied, 88 mini keys recoloured), one key tap through the pointer event system, and one whole
// frame of the keyboard scene with 16 voices sounding and a resize button held. The loopback mix is
// rendered outside the timed part: it is the audio layer's work, measured in bench/audio.
// Needs the rendered sample library (scripts/assets.d/20-samples.sh).

#include "keyboard/keyboard.h"
#include "keyboard/midi_funcs.h"
#include "keyboard/mini_keys.h"
#include "keyboard/piano_keys_audio.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"
#include "platform/resources/resource_loader.h"
#include "scene/keyboard_scene.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kFrame = 1.0f / 60;

// The keyboard scene on a 1920 x 1080 headless engine with the loopback device, after its first frame.
struct Scene {
    Scene()
    {
        platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
        platform::audio::ClearClipCache();
        if (auto opened = platform::audio::AudioDevice::OpenLoopback(44100, false); !opened.is_error())
            device = std::move(opened.value());
        auto& canvas = engine.CreateObject("MainCanvas");
        canvas.SetPivot({ 0, 0 });
        canvas.SetSize(engine.screen_size());
        parts = scene::BuildKeyboard(canvas, engine.screen_size());
        engine.Boot();
        Frame();
    }

    void Frame()
    {
        engine.Step(kFrame);
        Render();
    }

    void Render()
    {
        if (device) {
            device->RenderUntil(engine.Time());
            device->Pump();
        }
    }

    size_t voices() const { return parts.pianoKeysAudio->pianoKeysPlaying->child_count(); }

    std::unique_ptr<platform::audio::AudioDevice> device;
    engine::Engine engine { { 1920, 1080 } };
    scene::KeyboardParts parts {};
};

// Holds one resize button and turns to the other at each limit, so every step changes the layout.
void HoldResizeTowardsLimit(Scene& scene, bool& narrowing)
{
    float P = scene.parts.keyboard->PanelWidth();
    if (narrowing && P <= 1920)
        narrowing = false;
    if (!narrowing && P >= 240 * 52)
        narrowing = true;
    if (narrowing)
        scene.parts.miniKeys->HoldExpandKeyboard();
    else
        scene.parts.miniKeys->HoldShrinkKeyboard();
}

void BM_ResizeStep(benchmark::State& state)
{
    Scene scene;
    bool narrowing = true;
    for (auto _ : state) {
        state.PauseTiming();
        HoldResizeTowardsLimit(scene, narrowing);
        state.ResumeTiming();
        scene.parts.miniKeys->Update();
    }
}
BENCHMARK(BM_ResizeStep);

void BM_TapKey(benchmark::State& state)
{
    Scene scene;
    auto rect = scene.engine.Find("WhiteKey24")->WorldRect();
    engine::Vec2 point { rect.center().x, rect.y + 50 };
    auto& pointers = scene.engine.pointers();
    for (auto _ : state) {
        pointers.TouchDown(1, point);
        pointers.TouchUp(1);
        state.PauseTiming();
        scene.Frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_TapKey);

void BM_KeyboardFrame16Voices(benchmark::State& state)
{
    Scene scene;
    bool narrowing = true;
    int next_key = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Sixteen voices across the keyboard, topped up as samples end or fades finish.
        while (scene.voices() < 16) {
            scene.parts.pianoKeysAudio->PlayNote(MidiFuncs::ConvertMidiNoteNoToPianoKey(36 + next_key % 48), 1.0f);
            ++next_key;
        }
        HoldResizeTowardsLimit(scene, narrowing);
        state.ResumeTiming();
        scene.engine.Step(kFrame);
        state.PauseTiming();
        scene.Render();
        state.ResumeTiming();
    }
    state.counters["voices"] = static_cast<double>(scene.voices());
}
BENCHMARK(BM_KeyboardFrame16Voices);

}

BENCHMARK_MAIN();
