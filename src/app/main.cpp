// Tastivo's entry point: options, services, the start scene, then the window or the headless runner.

#include "app/options.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/resources/resource_loader.h"
#include "platform/system/log.h"
#include "platform/widgets/fonts.h"
#include "scene/start_scene.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// The asset folder: the option, else assets/ beside the build folder's parent (a source checkout).
std::filesystem::path AssetsDir(const app::Options& options, const char* argv0)
{
    if (!options.assets_dir.empty())
        return options.assets_dir;
    std::error_code ec;
    auto exe = std::filesystem::canonical(argv0, ec);
    if (!ec) {
        auto candidate = exe.parent_path().parent_path() / "assets";
        if (std::filesystem::is_directory(candidate, ec))
            return candidate;
    }
    return "assets";
}

}

int main(int argc, char** argv)
{
    app::Options options;
    if (auto exit_code = app::ParseOptions(argc, argv, options))
        return *exit_code;

    if (auto fonts = widgets::fonts::Init(options.font); fonts.is_error()) {
        std::fprintf(stderr, "tastivo: %s\n", fonts.error().message.c_str());
        return 1;
    }
    platform::resources::SetRoot(AssetsDir(options, argv[0]));

    engine::Engine engine({ static_cast<float>(options.width), static_cast<float>(options.height) });

    if (options.headless) {
        std::ifstream script(options.script);
        scene::BuildStartScene(engine);
        engine.Boot();
        backend::HeadlessBackend headless(engine, options.fps);
        auto result = headless.RunScript(script);
        if (result.is_error()) {
            std::fprintf(stderr, "tastivo: %s: %s\n", options.script.c_str(), result.error().message.c_str());
            return 2;
        }
        return 0;
    }

    auto window = backend::SdlBackend::Open(engine, { options.width, options.height, options.fullscreen, options.fps });
    if (window.is_error()) {
        std::fprintf(stderr, "tastivo: %s\n", window.error().message.c_str());
        return 1;
    }
    scene::BuildStartScene(engine);
    engine.Boot();
    window.value()->Run();
    return 0;
}
