// The app core's own work: a dialog's whole life (template instantiation, texts, fade, press,
// removal), an instrument choice through the menu once its samples were loaded before (the load and the
// highlight of fourteen buttons), and one frame of the whole start scene with nothing touched.

#include "app/app.h"
#include "keyboard/instruments_menu.h"
#include "platform/engine/engine.h"
#include "platform/widgets/fonts.h"
#include "scene/popup_template.h"
#include "ui/ez_popup.h"
#include "ui/ez_popup_std.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr float kFrame = 1.f / 60;

void BM_DialogShowPressRemove(benchmark::State& state)
{
    engine::Engine engine;
    scene::BuildPopups(engine);
    engine.Boot();
    for (auto _ : state) {
        EZPopUp::Show("Save tune", "Slot 3 already holds a tune. Save over it?", "Save", "Cancel", [] { }, nullptr, 1);
        EZPopUp::Newest()->Button1Click();
        // The removal point of the first frame a fifth of a second later.
        for (int frame = 0; frame < 13 && EZPopUp::IsActive(); ++frame)
            engine.Step(kFrame);
    }
    if (EZPopUp::IsActive())
        state.SkipWithError("the dialog was not removed");
}
BENCHMARK(BM_DialogShowPressRemove)->Unit(benchmark::kMicrosecond);

// The real app with its scene, headless (the app renders to a loopback device), on a settings file in
// a temp folder.
struct AppBench {
    AppBench()
    {
        data = std::filesystem::temp_directory_path() / ("tastivo-core-bench-" + std::to_string(::getpid()));
        app::Options options;
        options.headless = true;
        options.data_dir = data.string();
        options.assets_dir = TASTIVO_ASSETS_DIR;
        options.font = widgets::fonts::kDefaultFontPath;
        // The song catalogue's fetch at start goes to a closed loopback port, never off the machine.
        std::filesystem::create_directories(data);
        options.config_file = (data / "config.json").string();
        std::ofstream(options.config_file) << R"({ "dynamodb": { "endpoint": "http://127.0.0.1:9" } })";
        app = app::App::Create(options).release_value();
        app->BuildScene();
        app->engine().Step(kFrame);
    }
    ~AppBench()
    {
        app.reset();
        std::filesystem::remove_all(data);
    }
    std::filesystem::path data;
    std::unique_ptr<app::App> app;
};

void BM_MenuSelectionWarm(benchmark::State& state)
{
    AppBench bench;
    // The panel starts hidden, and Find sees only active objects.
    auto& menu = *bench.app->engine().FindAll("InstrumentsPanel").at(0)->GetComponent<InstrumentsMenu>();
    menu.SlideIn();
    menu.SelectDrumkit(); // both instruments loaded once before timing
    menu.SelectPiano();
    bool drums = false;
    for (auto _ : state) {
        drums = !drums;
        if (drums)
            menu.SelectDrumkit();
        else
            menu.SelectPiano();
    }
}
BENCHMARK(BM_MenuSelectionWarm)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameOfTheWholeScene(benchmark::State& state)
{
    AppBench bench;
    auto& engine = bench.app->engine();
    for (auto _ : state)
        engine.Step(kFrame);
}
BENCHMARK(BM_IdleFrameOfTheWholeScene)->Unit(benchmark::kMicrosecond);

}

BENCHMARK_MAIN();
