#include "app/app.h"

#include "platform/resources/resource_loader.h"
#include "platform/widgets/fonts.h"
#include "scene/start_scene.h"

#include <filesystem>

namespace app {

namespace {

// The asset folder: the option, else assets/ beside the build folder's parent (a source checkout).
std::filesystem::path AssetsDir(const Options& options, const char* argv0)
{
    if (!options.assets_dir.empty())
        return options.assets_dir;
    std::error_code ec;
    if (argv0) {
        auto exe = std::filesystem::canonical(argv0, ec);
        if (!ec) {
            auto candidate = exe.parent_path().parent_path() / "assets";
            if (std::filesystem::is_directory(candidate, ec))
                return candidate;
        }
    }
    return "assets";
}

}

App::App(const Options& options)
    : m_options(options)
    , m_engine(std::make_unique<engine::Engine>(engine::Vec2 { static_cast<float>(options.width), static_cast<float>(options.height) }))
{
}

App::~App() = default;

platform::ErrorOr<std::unique_ptr<App>> App::Create(const Options& options, const char* argv0)
{
    if (auto fonts = widgets::fonts::Init(options.font); fonts.is_error())
        return fonts.error();
    platform::resources::SetRoot(AssetsDir(options, argv0));
    return std::unique_ptr<App>(new App(options));
}

void App::BuildScene()
{
    scene::BuildStartScene(*m_engine);
    m_engine->Boot();
}

}
