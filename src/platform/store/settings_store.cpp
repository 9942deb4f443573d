// Sections: opening (with the broken-file fall-back); the application's instance; values; flushing.

#include "platform/store/settings_store.h"

#include "platform/store/broken_file.h"
#include "platform/store/settings_database.h"
#include "platform/system/log.h"

#include <cmath>
#include <system_error>

namespace platform {

// ---- opening ----

ErrorOr<std::unique_ptr<SettingsStore>> SettingsStore::Open(const std::filesystem::path& file)
{
    std::error_code error;
    // A bare file name has no folder to create; error then stays clear and the check below passes.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), error);
    if (error)
        return Error { "settings store: cannot create the folder of " + file.string() + ": " + error.message() };

    auto opened = settings_database::Open(file);
    if (auto* failure = std::get_if<settings_database::OpenFailure>(&opened)) {
        // A file that is merely out of reach may still hold good settings, so only unusable
        // content goes on to be moved aside.
        if (!failure->content_unusable)
            return Error { "settings store: cannot open " + file.string() + ": " + failure->message };
        auto aside = MoveBrokenFileAside(file);
        if (aside.is_error())
            return Error { "settings store: " + file.string() + " is unusable (" + failure->message + ") and could not be moved aside: " + aside.error().message };
        log::Error("settings store: " + file.string() + " is not a usable settings database (" + failure->message + "); kept it as " + aside.value().string() + " and starting with an empty store");
        // The old name is free after the move, so this call creates a new file. A second failure
        // is returned instead of moving files again, which keeps the recovery to one attempt.
        opened = settings_database::Open(file);
        if (auto* again = std::get_if<settings_database::OpenFailure>(&opened))
            return Error { "settings store: cannot create a fresh " + file.string() + ": " + again->message };
    }
    // Both ways here leave an Opened in the variant, since each failure has returned. The new
    // store takes over its handle; the constructor is private, so make_unique could not call it.
    auto& database = std::get<settings_database::Opened>(opened);
    return std::unique_ptr<SettingsStore>(new SettingsStore(file, database.db, std::move(database.values)));
}

SettingsStore::SettingsStore(std::filesystem::path file, sqlite3* db, std::map<std::string, SettingValue, std::less<>> values)
    : m_file(std::move(file))
    , m_db(db)
    , m_values(std::move(values))
{
}

SettingsStore::~SettingsStore()
{
    // Releases the handle taken over in Open; as the class cannot be copied, no second store
    // closes it again.
    settings_database::Close(m_db);
}

// ---- the application's instance ----

namespace {
// A plain pointer that owns nothing: whoever sets it keeps the store alive while it is in use.
SettingsStore* g_instance = nullptr;
}

SettingsStore* SettingsStore::Instance() { return g_instance; }
void SettingsStore::SetInstance(SettingsStore* store) { g_instance = store; }

// ---- values ----

void SettingsStore::Set(std::string_view key, SettingValue value)
{
    m_values.insert_or_assign(std::string(key), std::move(value));
    // Only the key is marked, and a set holds it once: setting "volume" to 1, 2 and then 3 before
    // a flush writes a single row with 3.
    m_pending.emplace(key);
}

void SettingsStore::SetInt(std::string_view key, int value) { Set(key, value); }

void SettingsStore::SetFloat(std::string_view key, float value)
{
    // SQLite stores NaN as NULL, which the table refuses; accepting it would make every later Flush fail.
    if (std::isnan(value)) {
        log::Warning("settings store: refused to store NaN under \"" + std::string(key) + "\"; the key keeps its value");
        // Leaving before Set also keeps the key from being marked as pending. Infinities pass this
        // check and are stored.
        return;
    }
    Set(key, value);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool SettingsStore::HasKey(std::string_view key) const { return m_values.contains(key); }

namespace {

// Absent keys and values of another type both give nullptr, which the getters turn into their
// default. The pointer leads into the map, so the getters copy the value at once.
template<typename T, typename Map>
const T* Find(const Map& values, std::string_view key)
{
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}

int SettingsStore::GetInt(std::string_view key, int default_value) const
{
    // Nothing is converted between types: after SetFloat("volume", 1.0f), GetInt("volume", 5)
    // gives 5.
    const int* value = Find<int>(m_values, key);
    return value ? *value : default_value;
}

float SettingsStore::GetFloat(std::string_view key, float default_value) const
{
    const float* value = Find<float>(m_values, key);
    return value ? *value : default_value;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view default_value) const
{
    const std::string* value = Find<std::string>(m_values, key);
    return value ? *value : std::string(default_value);
}

std::vector<std::pair<std::string, SettingValue>> SettingsStore::Entries() const
{
    return { m_values.begin(), m_values.end() };
}

// ---- flushing ----

ErrorOr<void> SettingsStore::Flush()
{
    if (m_pending.empty())
        return {};
    // The values are looked up in m_values now, so each marked key is written with its latest
    // value.
    auto written = settings_database::Write(m_db, m_values, m_pending);
    if (written.is_error())
        return Error { "settings store: flushing " + m_file.string() + " failed: " + written.error().message };
    m_pending.clear();
    return {};
}

ErrorOr<void> SettingsStore::CheckIntegrity()
{
    // This looks at the database file, so writes still pending in memory are not covered until
    // they are flushed.
    auto checked = settings_database::CheckIntegrity(m_db);
    if (checked.is_error())
        return Error { "settings store: " + m_file.string() + ": " + checked.error().message };
    return {};
}

}
