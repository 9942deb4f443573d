/*
 * Lets a test drive the whole app with script lines and then look at the scene or a JSON dump. A
 * test may first seed the store, then starts the app, then feeds scripts to a backend that steps
 * the app's engine. Store, configuration and app share one folder, made in SetUp and deleted in
 * TearDown. Run, Engine and Dump need Start first, because the app and backend pointers are null
 * until then.
 */
#pragma once
// The real app in-process, headless, on a settings file in the test's own temporary folder. Stored()
// writes values as an earlier run would have, before the app starts; Start() builds the scene and boots.

#include "app/app.h"
#include "core/globals.h"
#include "keyboard/instruments_and_notes.h"
#include "platform/backend/automation.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/store/settings_store.h"
#include "platform/widgets/fonts.h"
#include "songs/songs_data.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

class AppRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The test's name and the process id keep tests that run side by side in separate folders.
        m_dir = std::filesystem::temp_directory_path() / ("tastivo-core-" + std::string(info->name()) + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        // These are statics that outlive the app, so without a reset one test's values would reach
        // the next test in the same process.
        Globals::keyLabelsOn = false;
        Globals::tuneSlot.fill("Empty");
        SongsData::dict_songrated.clear();
        InstrumentsAndNotes::instrumentselected = INSTRUMENT_SELECTED::GrandPiano;
    }

    void TearDown() override
    {
        // The backend was built on the app's engine, so it goes before the app.
        m_backend.reset();
        m_app.reset();
        std::filesystem::remove_all(m_dir);
    }

    void Stored(const std::string& key, const std::string& text)
    {
        auto store = platform::SettingsStore::Open(m_dir / "settings.sqlite3");
        ASSERT_FALSE(store.is_error()) << store.error().message;
        store.value()->SetString(key, text);
        ASSERT_FALSE(store.value()->Flush().is_error());
    }

    void Start()
    {
        app::Options options;
        options.headless = true;
        options.data_dir = m_dir.string();
        options.assets_dir = TASTIVO_ASSETS_DIR;
        options.font = widgets::fonts::kDefaultFontPath;
        // The song catalogue's fetch at start goes to a closed loopback port, never off the machine.
        options.config_file = (m_dir / "config.json").string();
        // The temporary stream closes at the end of this statement, so the file is complete before
        // Create runs.
        std::ofstream(options.config_file) << R"({ "dynamodb": { "endpoint": "http://127.0.0.1:9" } })";
        auto created = app::App::Create(options);
        ASSERT_FALSE(created.is_error()) << created.error().message;
        m_app = created.release_value();
        m_app->BuildScene();
        m_backend = std::make_unique<backend::HeadlessBackend>(m_app->engine());
        m_backend->StepFrames(2);
    }

    void Run(const std::string& script)
    {
        std::istringstream lines(script);
        auto result = m_backend->RunScript(lines);
        ASSERT_FALSE(result.is_error()) << result.error().message;
    }

    engine::Engine& Engine() { return m_app->engine(); }
    nlohmann::json Dump() { return automation::Dump(Engine()); }

    std::filesystem::path m_dir;
    std::unique_ptr<app::App> m_app;
    std::unique_ptr<backend::HeadlessBackend> m_backend;
};
