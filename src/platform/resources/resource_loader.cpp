#include "platform/resources/resource_loader.h"

#include "platform/system/log.h"

#include <fstream>
#include <string>
#include <system_error>

namespace platform::resources {

namespace {

std::filesystem::path g_root = "assets";

// Names come from code and scene content, but song names and the like may come from outside, so a name
// is only ever a relative path below the root.
bool IsSafeRelativeName(std::string_view name)
{
    if (name.empty())
        return false;
    std::filesystem::path path { std::string(name) };
    if (path.is_absolute() || path.has_root_name())
        return false;
    for (auto const& part : path)
        if (part == "..")
            return false;
    return true;
}

bool IsRegularFile(const std::filesystem::path& path)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}

void SetRoot(std::filesystem::path root) { g_root = std::move(root); }
const std::filesystem::path& Root() { return g_root; }

std::optional<std::filesystem::path> Resolve(std::string_view name, std::span<const std::string_view> extensions)
{
    if (!IsSafeRelativeName(name))
        return std::nullopt;
    auto base = g_root / std::string(name);
    if (IsRegularFile(base))
        return base;
    for (auto extension : extensions) {
        auto candidate = base;
        candidate += std::string(extension);
        if (IsRegularFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> LoadBytes(std::string_view name, std::span<const std::string_view> extensions)
{
    auto path = Resolve(name, extensions);
    if (!path) {
        log::Once(log::Level::Warning, std::string("resource-missing:").append(name),
            std::string("resource not found: ").append(name).append(" (under ").append(g_root.string()).append(")"));
        return std::nullopt;
    }
    // A file that exists but does not open (permissions, no descriptor left) is unreadable, not empty.
    std::ifstream in(*path, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.is_open() || in.bad()) {
        log::Once(log::Level::Warning, "resource-unreadable:" + path->string(), "cannot read " + path->string());
        return std::nullopt;
    }
    return bytes;
}

}
