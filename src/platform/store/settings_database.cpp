// Sections: statement and error helpers; opening and loading; writing; integrity check.

#include "platform/store/settings_database.h"

#include "platform/system/log.h"

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace platform::settings_database {

namespace {

// The one statement that writes a value. It needs the key to be the table's primary key.
constexpr const char* kUpsertSql = "INSERT INTO settings (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";

// ---- statement and error helpers ----

struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

std::string Describe(sqlite3* db, std::string_view doing)
{
    return std::string(doing) + ": " + sqlite3_errmsg(db) + " (SQLite code " + std::to_string(sqlite3_extended_errcode(db)) + ")";
}

// A code that says the bytes of the file are not a usable settings database, as opposed to the file
// being out of reach. SQLITE_ERROR is what a foreign schema gives (no such table or column).
bool MeansContentUnusable(int code)
{
    int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

OpenFailure Failure(sqlite3* db, std::string_view doing)
{
    return OpenFailure { MeansContentUnusable(sqlite3_extended_errcode(db)), Describe(db, doing) };
}

// Prepares one statement; nullptr (with the error left in db) on failure.
Statement Prepare(sqlite3* db, std::string_view sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK)
        return nullptr;
    return Statement(statement);
}

// Runs a statement that returns at most one row of interest and gives that row's first column as text
// ("" when it returns no row). Used for the pragmas, which answer with one line of text.
std::optional<std::string> SingleText(sqlite3* db, std::string_view sql)
{
    Statement statement = Prepare(db, sql);
    if (!statement)
        return std::nullopt;
    std::string text;
    int rc = sqlite3_step(statement.get());
    if (rc == SQLITE_ROW) {
        if (auto* chars = sqlite3_column_text(statement.get(), 0))
            text.assign(reinterpret_cast<const char*>(chars), static_cast<size_t>(sqlite3_column_bytes(statement.get(), 0)));
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(statement.get());
    }
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return text;
}

bool Execute(sqlite3* db, const char* sql)
{
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column)
{
    auto* chars = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!chars)
        return {};
    return std::string(chars, static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

// ---- opening and loading ----

// Reads one row's value in the type it was written with. Integers beyond int, reals beyond float and
// other types were not written by this store; they are left out (and reported) rather than guessed at.
std::optional<SettingValue> ReadValue(sqlite3_stmt* statement, const std::string& key)
{
    switch (sqlite3_column_type(statement, 1)) {
    case SQLITE_INTEGER: {
        sqlite3_int64 number = sqlite3_column_int64(statement, 1);
        if (number >= INT_MIN && number <= INT_MAX)
            return SettingValue(static_cast<int>(number));
        break;
    }
    case SQLITE_FLOAT: {
        // Converting a finite double beyond float's range is undefined; infinities are kept, as the store
        // writes them.
        double number = sqlite3_column_double(statement, 1);
        if (std::isinf(number) || std::fabs(number) <= std::numeric_limits<float>::max())
            return SettingValue(static_cast<float>(number));
        break;
    }
    case SQLITE_TEXT:
        return SettingValue(ColumnText(statement, 1));
    default:
        break;
    }
    log::Once(log::Level::Warning, "settings-store.unreadable-value:" + key, "settings store: the value of \"" + key + "\" is of a kind this store never writes; it reads as absent");
    return std::nullopt;
}

std::variant<Values, OpenFailure> LoadRows(sqlite3* db)
{
    Statement select = Prepare(db, "SELECT key, value FROM settings");
    if (!select)
        return Failure(db, "reading the settings");
    Values values;
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        std::string key = ColumnText(select.get(), 0);
        if (auto value = ReadValue(select.get(), key))
            values.insert_or_assign(std::move(key), std::move(*value));
    }
    if (rc != SQLITE_DONE)
        return Failure(db, "reading the settings");
    return values;
}

std::variant<Values, OpenFailure> Configure(sqlite3* db)
{
    sqlite3_extended_result_codes(db, 1);
    // Another instance of the app may be flushing at the same moment; wait for it rather than fail.
    sqlite3_busy_timeout(db, 2000);

    // The checks come before anything is changed, so that a file found unusable is kept aside exactly
    // as it was found.
    auto check = SingleText(db, "PRAGMA quick_check");
    if (!check)
        return Failure(db, "checking the file");
    if (*check != "ok")
        return OpenFailure { true, "the file failed SQLite's quick check: " + *check };
    auto tables = SingleText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'settings'");
    if (!tables)
        return Failure(db, "reading the schema");
    if (*tables != "0" && !Prepare(db, "SELECT key, value FROM settings"))
        return Failure(db, "reading the settings table");
    // A table that reads but whose key is not unique (another program's "settings") would load its
    // values and then refuse every flush, so each later save would be lost at the next start.
    if (*tables != "0" && !Prepare(db, kUpsertSql))
        return Failure(db, "checking that the settings table takes writes");

    auto journal = SingleText(db, "PRAGMA journal_mode=WAL");
    if (!journal)
        return Failure(db, "switching to the WAL journal");
    if (*journal != "wal")
        log::Warning("settings store: the file system refused the WAL journal (\"" + *journal + "\"); commits stay durable with the rollback journal");
    if (!Execute(db, "PRAGMA synchronous=FULL"))
        return Failure(db, "setting synchronous commits");
    if (!Execute(db, "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID"))
        return Failure(db, "creating the settings table");
    return LoadRows(db);
}

}

std::variant<Opened, OpenFailure> Open(const std::filesystem::path& file)
{
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        OpenFailure failure { MeansContentUnusable(rc), db ? Describe(db, "opening the file") : "opening the file: out of memory" };
        Close(db);
        return failure;
    }
    // SQLite opens a file it may not write read-only without saying so; the store would then load the
    // values and fail every flush, so each save would be lost at the next start without the player
    // knowing.
    if (sqlite3_db_readonly(db, "main") == 1) {
        Close(db);
        return OpenFailure { false, "the file can only be read, so nothing could be saved in it" };
    }
    auto prepared = Configure(db);
    if (auto* failure = std::get_if<OpenFailure>(&prepared)) {
        Close(db);
        return std::move(*failure);
    }
    return Opened { db, std::move(std::get<Values>(prepared)) };
}

void Close(sqlite3* db)
{
    sqlite3_close_v2(db);
}

// ---- writing ----

namespace {

bool Bind(sqlite3_stmt* statement, const std::string& key, const SettingValue& value)
{
    if (sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC) != SQLITE_OK)
        return false;
    if (auto* number = std::get_if<int>(&value))
        return sqlite3_bind_int64(statement, 2, *number) == SQLITE_OK;
    if (auto* number = std::get_if<float>(&value))
        return sqlite3_bind_double(statement, 2, static_cast<double>(*number)) == SQLITE_OK;
    const auto& text = std::get<std::string>(value);
    return sqlite3_bind_text(statement, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC) == SQLITE_OK;
}

ErrorOr<void> WriteRows(sqlite3* db, const Values& values, const std::set<std::string, std::less<>>& keys)
{
    Statement upsert = Prepare(db, kUpsertSql);
    if (!upsert)
        return Error { Describe(db, "preparing the write") };
    for (const auto& key : keys) {
        auto it = values.find(key);
        if (it == values.end())
            continue;
        if (!Bind(upsert.get(), it->first, it->second) || sqlite3_step(upsert.get()) != SQLITE_DONE)
            return Error { Describe(db, "writing \"" + key + "\"") };
        sqlite3_reset(upsert.get());
        sqlite3_clear_bindings(upsert.get());
    }
    return {};
}

}

ErrorOr<void> Write(sqlite3* db, const Values& values, const std::set<std::string, std::less<>>& keys)
{
    if (!Execute(db, "BEGIN IMMEDIATE"))
        return Error { Describe(db, "starting the transaction") };
    auto written = WriteRows(db, values, keys);
    if (written.is_error() || !Execute(db, "COMMIT")) {
        Error error = written.is_error() ? written.error() : Error { Describe(db, "committing") };
        Execute(db, "ROLLBACK");
        return error;
    }
    return {};
}

// ---- integrity check ----

ErrorOr<void> CheckIntegrity(sqlite3* db)
{
    auto result = SingleText(db, "PRAGMA integrity_check");
    if (!result)
        return Error { Describe(db, "running the integrity check") };
    if (*result != "ok")
        return Error { "integrity check: " + *result };
    return {};
}

}
