/*
 * Renames an unusable database file and its two companions to one shared, time-stamped name. The
 * UTC time gives the base name, which is numbered until neither it nor its companions are taken.
 * Then each file that exists is renamed with its suffix kept.
 */
#include "platform/store/broken_file.h"

#include <array>
#include <chrono>
#include <ctime>
#include <string>
#include <system_error>

namespace platform {

namespace {

constexpr std::array<const char*, 3> kCompanionSuffixes { "", "-wal", "-shm" };

std::string UtcStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc {};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const char* suffix)
{
    return std::filesystem::path(file.native() + suffix);
}

// A leftover companion alone makes a name count as taken, because renaming onto it would replace
// it.
bool AnyExists(const std::filesystem::path& file)
{
    std::error_code ignored;
    for (const char* suffix : kCompanionSuffixes)
        if (std::filesystem::exists(WithSuffix(file, suffix), ignored))
            return true;
    return false;
}

}

ErrorOr<std::filesystem::path> MoveBrokenFileAside(const std::filesystem::path& file)
{
    const std::string base = file.native() + ".broken-" + UtcStamp();
    std::filesystem::path target = base;
    // Two breakdowns within one second would otherwise share a name; a bounded search keeps this finite.
    for (int n = 2; AnyExists(target); ++n) {
        // The names tried are the plain base, then "-2" up to "-1000".
        if (n > 1000)
            return Error { "no free name to move " + file.string() + " aside" };
        target = base + "-" + std::to_string(n);
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::filesystem::path from = WithSuffix(file, suffix);
        std::error_code error;
        // A companion that does not exist is skipped, so a lone main file moves without error.
        if (!std::filesystem::exists(from, error))
            continue;
        std::filesystem::rename(from, WithSuffix(target, suffix), error);
        if (error)
            return Error { "moving " + from.string() + " aside: " + error.message() };
    }
    return target;
}

}
