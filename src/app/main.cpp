// Tastivo's entry point: options, then the app under the window or the headless runner.

#include "app/app.h"
#include "app/options.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/sdl/sdl_backend.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv)
{
    app::Options options;
    if (auto exit_code = app::ParseOptions(argc, argv, options))
        return *exit_code;

    auto created = app::App::Create(options, argv[0]);
    if (created.is_error()) {
        std::fprintf(stderr, "tastivo: %s\n", created.error().message.c_str());
        return 1;
    }
    auto& app = *created.value();

    if (options.headless) {
        app.BuildScene();
        std::ifstream script(options.script);
        // A script that cannot be read would otherwise run no action and end as a success.
        if (!script) {
            std::fprintf(stderr, "tastivo: %s: cannot be read\n", options.script.c_str());
            return 2;
        }
        backend::HeadlessBackend headless(app.engine(), options.fps);
        auto result = headless.RunScript(script);
        if (result.is_error()) {
            std::fprintf(stderr, "tastivo: %s: %s\n", options.script.c_str(), result.error().message.c_str());
            return 2;
        }
        return 0;
    }

    auto window = backend::SdlBackend::Open(app.engine(), { options.width, options.height, options.fullscreen, options.fps });
    if (window.is_error()) {
        std::fprintf(stderr, "tastivo: %s\n", window.error().message.c_str());
        return 1;
    }
    app.BuildScene();
    window.value()->Run();
    return 0;
}
