#pragma once
// The named-resource loader: finds files of the app's asset folder by a path without extension, such as
// "Audio/Piano/piano_grand_white24". Sample clips (audio/clip_cache.h) and MIDI files are found through
// it; this layer only resolves names to files and reads bytes.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace platform::resources {

// The asset folder every name is relative to. Set once at start-up (the app's --assets option).
void SetRoot(std::filesystem::path root);
const std::filesystem::path& Root();

// The file for a name: the name itself if such a file exists, otherwise the name with the first of the
// given extensions (".wav") for which a file exists. Names that leave the asset folder ("..", absolute
// paths) resolve to nothing.
std::optional<std::filesystem::path> Resolve(std::string_view name, std::span<const std::string_view> extensions = {});

// The whole content of a named resource; nothing when it is missing or unreadable (logged once per name).
std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name, std::span<const std::string_view> extensions = {});

}
