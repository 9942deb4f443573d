/*
 * Picks the settings file's path from the first usable source, the given folder, then
 * XDG_DATA_HOME, then HOME, and creates nothing on disk.
 */
#include "platform/store/settings_path.h"

#include <cstdlib>

namespace platform {

namespace {

constexpr const char* kFileName = "settings.sqlite3";

std::optional<std::filesystem::path> AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

}

ErrorOr<std::filesystem::path> SettingsFilePath(const std::optional<std::filesystem::path>& data_dir)
{
    // A given folder is taken as it stands, even a relative one; only the environment's values
    // must be absolute.
    if (data_dir)
        return *data_dir / kFileName;
    if (auto xdg = AbsoluteFromEnvironment("XDG_DATA_HOME"))
        return *xdg / "tastivo" / kFileName;
    if (auto home = AbsoluteFromEnvironment("HOME"))
        return *home / ".local" / "share" / "tastivo" / kFileName;
    return Error { "no settings folder: neither XDG_DATA_HOME nor HOME is set to an absolute path (use --data-dir)" };
}

}
