#pragma once
// The application assembled: services started from the options, the start scene built and booted.
// main() runs it under the window or the headless backend; end-to-end tests run it in-process.

#include "app/options.h"
#include "platform/engine/engine.h"
#include "platform/system/error_or.h"

#include <memory>

namespace platform::audio {
class AudioDevice;
}

namespace platform {
class SettingsStore;
struct Config;
namespace net {
class HttpClient;
}
}

namespace app {

class App {
public:
    // Starts the services and builds the scene; fails with a message naming what could not start.
    static platform::ErrorOr<std::unique_ptr<App>> Create(const Options& options, const char* argv0 = nullptr);
    ~App();

    engine::Engine& engine() { return *m_engine; }
    const Options& options() const { return m_options; }

    // Builds the start scene and runs every Awake; separate from Create so the window backend can first
    // set the screen size to the window's drawable size.
    void BuildScene();

private:
    explicit App(const Options& options);

    Options m_options;
    // Declared before the engine, so the store outlives every component that may still write to it.
    std::unique_ptr<platform::SettingsStore> m_settings;
    std::unique_ptr<platform::audio::AudioDevice> m_audio;
    std::unique_ptr<platform::Config> m_config;
    // Outlives the engine: requests still running when the app ends are cancelled, not completed into
    // removed components.
    std::unique_ptr<platform::net::HttpClient> m_http;
    std::unique_ptr<engine::Engine> m_engine;
};

}
