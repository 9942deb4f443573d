#pragma once
// Keeping an unusable settings file for later inspection instead of deleting it.

#include "platform/system/error_or.h"

#include <filesystem>

namespace platform {

// Renames the file, together with its "-wal" and "-shm" companions so that a fresh database at the old
// name cannot pick up the broken one's journal, to "<file>.broken-<UTC time>" (with "-2", "-3", … when
// that name is taken). Gives the new name of the main file.
ErrorOr<std::filesystem::path> MoveBrokenFileAside(const std::filesystem::path& file);

}
