#include "app/app.h"

#include "platform/audio/audio_device.h"
#include "platform/backend/automation.h"
#include "platform/net/http_client.h"
#include "platform/resources/resource_loader.h"
#include "platform/store/settings_path.h"
#include "platform/store/settings_store.h"
#include "platform/system/config.h"
#include "platform/widgets/fonts.h"
#include "scene/start_scene.h"

#include <chrono>
#include <filesystem>

namespace app {

namespace {

// The asset folder: the option, else the assets/ folder beside the build folder that holds the program
// (a source checkout), else assets/ in the working folder.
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

// A headless run's clock is far ahead of the network's, so scripts wait for replies explicitly:
// `wait-network SECONDS` runs frames until no request is in flight, for at most that many real seconds.
void RegisterNetworkWait(platform::net::HttpClient& http, float frames_per_second)
{
    automation::RegisterAction("wait-network", [&http, frames_per_second](engine::Engine& engine, const automation::Args& args) -> platform::ErrorOr<void> {
        if (auto ok = automation::ExpectArgs(args, 1, "wait-network SECONDS"); ok.is_error())
            return ok;
        auto seconds = automation::ParseNumber(args[0]);
        if (seconds.is_error())
            return seconds.error();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(seconds.value());
        while (!http.Idle()) {
            if (std::chrono::steady_clock::now() > deadline)
                return platform::Error { "network still busy after " + args[0] + " s" };
            http.Wait(std::chrono::milliseconds(10));
            engine.Step(1 / frames_per_second);
        }
        return {};
    });
}

}

App::App(const Options& options)
    : m_options(options)
    , m_engine(std::make_unique<engine::Engine>(engine::Vec2 { static_cast<float>(options.width), static_cast<float>(options.height) }))
{
}

App::~App()
{
    m_engine.reset();
    if (platform::SettingsStore::Instance() == m_settings.get())
        platform::SettingsStore::SetInstance(nullptr);
}

platform::ErrorOr<std::unique_ptr<App>> App::Create(const Options& options, const char* argv0)
{
    if (auto fonts = widgets::fonts::Init(options.font); fonts.is_error())
        return fonts.error();
    auto config = platform::LoadConfig(options.config_file.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.config_file));
    if (config.is_error())
        return platform::Error { "configuration: " + config.error().message };
    platform::resources::SetRoot(AssetsDir(options, argv0));
    // A broken settings file is set aside by the store and replaced by an empty one; a file that cannot
    // be opened at all (no permission, locked by another run) stops the start, so that no save of this
    // run is silently lost.
    auto settings_file = platform::SettingsFilePath(options.data_dir.empty() ? std::nullopt : std::optional<std::filesystem::path>(options.data_dir));
    if (settings_file.is_error())
        return settings_file.error();
    auto settings = platform::SettingsStore::Open(settings_file.value());
    if (settings.is_error())
        return platform::Error { "cannot open the settings file " + settings_file.value().string() + ": " + settings.error().message };
    std::unique_ptr<App> app(new App(options));
    app->m_config = std::make_unique<platform::Config>(config.release_value());
    app->m_http = std::make_unique<platform::net::HttpClient>(platform::net::HttpOptionsFromConfig(app->m_config->http));
    // Completions run at the start of a frame, so their callbacks see that frame's clock.
    app->m_engine->frameStarted.Subscribe([http = app->m_http.get()] { http->Pump(); });
    RegisterNetworkWait(*app->m_http, options.fps);
    app->m_settings = settings.release_value();
    platform::SettingsStore::SetInstance(app->m_settings.get());
    // Without an output device the app still runs, silent (the device layer logs why, once).
    app->m_audio = platform::audio::AudioDevice::OpenForApp(options.headless, options.audio_out);
    if (auto* audio = app->m_audio.get()) {
        auto& engine = *app->m_engine;
        engine.frameEnded.Subscribe([audio, &engine] { audio->Advance(engine.Time()); });
    }
    return app;
}

void App::BuildScene()
{
    scene::BuildStartScene(*m_engine, { m_http.get(), m_config.get() });
    m_engine->Boot();
}

}
