// The recorder's and the text keyboard's own work, on the whole start scene at 1920 x 1080 with the
// loopback device: the per-frame step of a playback waiting for its next event (tunes of 100 and 10,000
// events), a frame that fires one event (key lit, voice started or faded), stopping a recording (closing
// release, shift, keys and voices reset), and a key press on the text keyboard with its input-line update.
// Needs the rendered sample library (scripts/assets.d/20-samples.sh).

#include "core/prefs.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/clip_cache.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"
#include "platform/store/settings_store.h"
#include "platform/widgets/fonts.h"
#include "scene/start_scene.h"
#include "tunes/record_and_play_panel.h"
#include "ui/ez_keyboard.h"
#include "ui/ez_keyboard_funcs.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace {

constexpr float kFrame = 1.0f / 60;

// The start scene after its first frames, with a settings file in a temp folder.
struct Scene {
    Scene()
        : dir(std::filesystem::temp_directory_path() / ("tastivo-tunes-bench-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir);
        platform::resources::SetRoot(TASTIVO_ASSETS_DIR);
        platform::audio::ClearClipCache();
        if (auto opened = platform::audio::AudioDevice::OpenLoopback(44100, false); !opened.is_error())
            device = std::move(opened.value());
        (void)widgets::fonts::Init();
        if (auto opened = platform::SettingsStore::Open(dir / "settings.sqlite3"); !opened.is_error())
            store = std::move(opened.value());
        platform::SettingsStore::SetInstance(store.get());
        scene::BuildStartScene(engine);
        engine.Boot();
        for (int i = 0; i < 3; ++i)
            Frame();
        recorder = engine.Find("RecordAndPlay")->GetComponent<RecordAndPlayPanel>();
    }
    ~Scene()
    {
        platform::SettingsStore::SetInstance(nullptr);
        std::filesystem::remove_all(dir);
    }

    void Frame()
    {
        engine.Step(kFrame);
        if (device) {
            device->RenderUntil(engine.Time());
            device->Pump();
        }
    }

    // A tune of presses and releases of middle C, `count` events, due at `time` seconds.
    static Tune Repeated(int count, float time)
    {
        Tune tune;
        for (int i = 0; i < count; ++i)
            tune[i] = { i % 2 == 0 ? 1 : 0, 60, time };
        return tune;
    }

    std::filesystem::path dir;
    std::unique_ptr<platform::audio::AudioDevice> device;
    std::unique_ptr<platform::SettingsStore> store;
    engine::Engine engine { { 1920, 1080 } };
    RecordAndPlayPanel* recorder { nullptr };
};

Scene& TheScene()
{
    static Scene scene;
    return scene;
}

void StartPlayback(Scene& scene, Tune tune)
{
    auto& recorder = *scene.recorder;
    if (recorder.recordStatus == RecordAndPlayPanel::RecordStatus::playback)
        recorder.PlayTuneButton();
    recorder.recordedNotes = std::move(tune);
    recorder.PlayTuneButton();
}

// Half the tune played, the next event an hour away: what every frame between two events costs.
void BM_PlaybackFrameWaiting(benchmark::State& state)
{
    auto& scene = TheScene();
    int count = static_cast<int>(state.range(0));
    Tune tune = Scene::Repeated(count, 0);
    for (int i = count / 2; i < count; ++i)
        tune[i].eventtime = 3600;
    StartPlayback(scene, tune);
    while (scene.recorder->playBackEventCtr < count / 2)
        scene.recorder->Update();
    for (auto _ : state)
        scene.recorder->Update();
    state.counters["fired"] = scene.recorder->playBackEventCtr;
}
BENCHMARK(BM_PlaybackFrameWaiting)->Arg(100)->Arg(10000);

// A frame that fires one event: the key lit or cleared, a voice started (up to the cap of 16, the
// oldest evicted) or faded.
void BM_PlaybackFrameFiring(benchmark::State& state)
{
    auto& scene = TheScene();
    constexpr int kEvents = 2000;
    StartPlayback(scene, Scene::Repeated(kEvents, 0));
    for (auto _ : state) {
        if (scene.recorder->playBackEventCtr >= kEvents) {
            state.PauseTiming();
            StartPlayback(scene, Scene::Repeated(kEvents, 0));
            scene.device->Pump();
            state.ResumeTiming();
        }
        scene.recorder->Update();
    }
}
BENCHMARK(BM_PlaybackFrameFiring);

// Stopping a recording of `count` events: the closing release, the shift of every time, the 88 keys
// and 88 mini keys returned to normal and the voices silenced.
void BM_StopRecording(benchmark::State& state)
{
    auto& scene = TheScene();
    int count = static_cast<int>(state.range(0));
    auto tune = Scene::Repeated(count, 2.5f);
    for (auto _ : state) {
        state.PauseTiming();
        scene.recorder->recordStatus = RecordAndPlayPanel::RecordStatus::recording;
        scene.recorder->recordedNotes = tune;
        scene.recorder->currenttime = 3;
        state.ResumeTiming();
        scene.recorder->RecordTuneButton();
    }
}
BENCHMARK(BM_StopRecording)->Arg(100)->Arg(1000);

// One typing key and one delete on a 15-character text: the click, the text, its width measured with
// the real font, and the input line's scroll.
void BM_TextKeyboardTypeAndDelete(benchmark::State& state)
{
    auto& scene = TheScene();
    EZKeyBoard::Show("Enter name of tune to save", 15, [](const std::string&) {}, [] {});
    auto& keyboard = *EZKeyBoardFuncs::Existing();
    auto* letter = keyboard.buttonrow2[1].get();
    auto* erase = keyboard.buttonrow1[13].get();
    for (int i = 0; i < 15; ++i)
        keyboard.KeyPressed(*letter);
    for (auto _ : state) {
        keyboard.KeyPressed(*letter);
        keyboard.KeyPressed(*erase);
    }
    scene.device->Pump();
    EZKeyBoard::Hide();
}
BENCHMARK(BM_TextKeyboardTypeAndDelete);

}

BENCHMARK_MAIN();
