// Where the settings file lives, for each combination of data folder and environment.

#include "platform/store/settings_path.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct PathCase {
    const char* name;
    const char* data_dir; // nullptr: no --data-dir
    const char* xdg;      // nullptr: unset
    const char* home;     // nullptr: unset
    const char* expected; // nullptr: an error
};

// Test names in listings show the case name rather than the bytes of the case.
void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

void SetOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

class SettingsPathTest : public ::testing::TestWithParam<PathCase> { };

TEST_P(SettingsPathTest, Resolves)
{
    const PathCase& c = GetParam();
    SetOrUnset("XDG_DATA_HOME", c.xdg);
    SetOrUnset("HOME", c.home);
    auto path = platform::SettingsFilePath(c.data_dir ? std::optional<std::filesystem::path>(c.data_dir) : std::nullopt);
    if (!c.expected) {
        EXPECT_TRUE(path.is_error());
        return;
    }
    ASSERT_FALSE(path.is_error()) << path.error().message;
    EXPECT_EQ(path.value(), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsPathTest,
    ::testing::Values(
        PathCase { "DataDirWins", "/srv/piano", "/xdg", "/home/p", "/srv/piano/settings.sqlite3" },
        PathCase { "Xdg", nullptr, "/xdg", "/home/p", "/xdg/tastivo/settings.sqlite3" },
        PathCase { "HomeWhenXdgUnset", nullptr, nullptr, "/home/p", "/home/p/.local/share/tastivo/settings.sqlite3" },
        PathCase { "HomeWhenXdgEmpty", nullptr, "", "/home/p", "/home/p/.local/share/tastivo/settings.sqlite3" },
        PathCase { "HomeWhenXdgRelative", nullptr, "data", "/home/p", "/home/p/.local/share/tastivo/settings.sqlite3" },
        PathCase { "NeitherSet", nullptr, nullptr, nullptr, nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

}
