/*
 * Maps resource names to shared clips in one process-wide table. A miss runs through three steps,
 * resolving the path, decoding the file and uploading the clip, and only a full success is stored.
 */
#include "platform/audio/clip_cache.h"

#include "platform/resources/resource_loader.h"
#include "platform/system/log.h"

#include <array>
#include <string>
#include <unordered_map>

namespace platform::audio {

namespace {

constexpr std::array<std::string_view, 3> kAudioExtensions { ".wav", ".flac", ".ogg" };

// Together with std::equal_to<>, is_transparent lets find() take a string_view without building a
// std::string for each lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view> {}(name); }
};

// Failures are not cached: a library rendered while the app runs is picked up at the next load.
std::unordered_map<std::string, std::shared_ptr<const Clip>, NameHash, std::equal_to<>>& Cache()
{
    static std::unordered_map<std::string, std::shared_ptr<const Clip>, NameHash, std::equal_to<>> cache;
    return cache;
}

}

std::shared_ptr<const Clip> LoadClip(std::string_view name)
{
    auto& cache = Cache();
    // A hit is returned as it is, even when its buffer() is 0, until the cache is cleared.
    if (auto found = cache.find(name); found != cache.end())
        return found->second;

    auto path = resources::Resolve(name, kAudioExtensions);
    if (!path) {
        log::Once(log::Level::Warning, std::string("clip-missing:").append(name),
            std::string("sample clip not found: ").append(name).append(" (under ").append(resources::Root().string()).append(")"));
        return nullptr;
    }
    auto decoded = DecodeFile(*path);
    if (decoded.is_error()) {
        log::Once(log::Level::Warning, "clip-undecodable:" + path->string(), decoded.error().message);
        return nullptr;
    }
    auto clip = Clip::Create(std::string(name), *path, decoded.value());
    // The key is the requested name, not the resolved path, because the lookup above happens
    // before resolving.
    cache.emplace(std::string(name), clip);
    return clip;
}

void ClearClipCache() { Cache().clear(); }

}
