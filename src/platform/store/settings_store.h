#pragma once
// The persistent settings store: integers, floats and strings by key, kept in one SQLite file.
//
// Every value lives in memory once the store is open, so reads never touch the disk. Writes change the
// memory copy and mark the key; Flush writes every marked key in one transaction, so the writes made
// between two flushes land together or not at all, and once Flush has returned they survive the process
// being killed the next instant (WAL journal, synchronous FULL). Writes that were never flushed are
// dropped when the store closes.

#include "platform/system/error_or.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace platform {

using SettingValue = std::variant<int, float, std::string>;

class SettingsStore {
public:
    // Opens (or creates) the store file and its folder. A file whose content is not a readable settings
    // database is logged, renamed aside (name.broken-<UTC time>) and replaced by an empty store; any other
    // failure (no permission, file locked, disk error) is returned and the file is left untouched.
    static ErrorOr<std::unique_ptr<SettingsStore>> Open(const std::filesystem::path& file);

    // The store the application's components use, set once at start-up (tests set one on a temp file).
    static SettingsStore* Instance();
    static void SetInstance(SettingsStore* store);

    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Writing a key replaces its value whatever type it had before.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key) const;
    // Each getter gives the default when the key is absent or holds a value of another type.
    int GetInt(std::string_view key, int default_value = 0) const;
    float GetFloat(std::string_view key, float default_value = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view default_value = {}) const;

    // Every key and its value in key order, flushed or not (for diagnostics dumps).
    std::vector<std::pair<std::string, SettingValue>> Entries() const;

    // Commits every write since the last Flush in one durable transaction. On failure nothing of it is
    // stored and the writes stay pending, so a later Flush tries them again.
    ErrorOr<void> Flush();

    // SQLite's full consistency check of the file ("PRAGMA integrity_check").
    ErrorOr<void> CheckIntegrity();

    const std::filesystem::path& File() const { return m_file; }

private:
    SettingsStore(std::filesystem::path file, sqlite3* db, std::map<std::string, SettingValue, std::less<>> values);
    void Set(std::string_view key, SettingValue value);

    std::filesystem::path m_file;
    sqlite3* m_db { nullptr };
    std::map<std::string, SettingValue, std::less<>> m_values;
    std::set<std::string, std::less<>> m_pending;
};

}
