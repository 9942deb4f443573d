#pragma once
// Where the settings file lives.

#include "platform/system/error_or.h"

#include <filesystem>
#include <optional>

namespace platform {

// DIR/settings.sqlite3 when a data folder is given (the app's --data-dir); otherwise
// $XDG_DATA_HOME/tastivo/settings.sqlite3, falling back to ~/.local/share when XDG_DATA_HOME is unset,
// empty or relative (relative values are invalid for it and would depend on the working folder).
ErrorOr<std::filesystem::path> SettingsFilePath(const std::optional<std::filesystem::path>& data_dir = std::nullopt);

}
