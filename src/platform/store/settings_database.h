#pragma once
// The SQLite side of the settings store: one table of typed values by key. The store class above it owns
// the memory copy and decides what to do when a file cannot be used; this layer only speaks SQL, always
// through bound parameters.

#include "platform/store/settings_store.h"

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace platform::settings_database {

using Values = std::map<std::string, SettingValue, std::less<>>;

struct Opened {
    sqlite3* db { nullptr }; // owned by the caller, released with Close
    Values values;
};

struct OpenFailure {
    // True when SQLite read the file and found it is not a sound settings database (garbage, corrupt
    // pages, a foreign schema); false when the file could not be reached at all (permissions, locks, I/O).
    bool content_unusable { false };
    std::string message;
};

// Opens or creates the file, switches it to WAL with synchronous FULL, makes sure the table exists,
// runs SQLite's quick check and reads every row.
std::variant<Opened, OpenFailure> Open(const std::filesystem::path& file);
void Close(sqlite3* db);

// Writes the given keys' values (nothing for a key not in values is written) in one transaction.
ErrorOr<void> Write(sqlite3* db, const Values& values, const std::set<std::string, std::less<>>& keys);

ErrorOr<void> CheckIntegrity(sqlite3* db);

}
