#pragma once
// A settings store on a real file in a temporary folder, installed as the application's store, with the
// shared state reset to a fresh start. Restart() closes and reopens the file like a new run of the app.

#include "core/globals.h"
#include "platform/store/settings_store.h"
#include "platform/system/log.h"
#include "songs/songs_data.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/')
                c = '-';
        m_dir = std::filesystem::temp_directory_path() / ("tastivo-prefs-" + name + "-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        platform::log::SetSink([this](platform::log::Level, std::string_view line) { m_log.emplace_back(line); });
        Restart();
    }

    void TearDown() override
    {
        platform::SettingsStore::SetInstance(nullptr);
        m_store.reset();
        platform::log::SetSink({});
        std::filesystem::remove_all(m_dir);
    }

    void Restart()
    {
        platform::SettingsStore::SetInstance(nullptr);
        m_store.reset();
        auto store = platform::SettingsStore::Open(m_dir / "settings.sqlite3");
        ASSERT_FALSE(store.is_error()) << store.error().message;
        m_store = store.release_value();
        platform::SettingsStore::SetInstance(m_store.get());
        Globals::keyLabelsOn = false;
        Globals::tuneSlot.fill("Empty");
        SongsData::dict_songrated.clear();
    }

    // Stores a value as if an earlier run had saved it.
    void Stored(const std::string& key, const std::string& text)
    {
        m_store->SetString(key, text);
        ASSERT_FALSE(m_store->Flush().is_error());
    }

    size_t LogLinesWith(std::string_view part) const
    {
        size_t n = 0;
        for (const auto& line : m_log)
            n += line.find(part) != std::string::npos;
        return n;
    }

    std::filesystem::path m_dir;
    std::unique_ptr<platform::SettingsStore> m_store;
    std::vector<std::string> m_log;
};
