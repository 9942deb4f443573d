// The named-resource loader on a real asset folder in a temp dir.

#include "platform/resources/resource_loader.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <sys/resource.h>
#include <unistd.h>

namespace {

constexpr std::array<std::string_view, 1> kMidi { ".mid" };

class ResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() / ("tastivo-resources-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root / "Songs");
        std::ofstream(m_root / "Songs" / "tune.mid", std::ios::binary) << "MThd";
        platform::resources::SetRoot(m_root);
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
};

TEST_F(ResourceLoaderTest, NamesResolveBelowTheRootOnly)
{
    auto bytes = platform::resources::LoadBytes("Songs/tune", kMidi);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "MThd");
    for (const char* name : { "Songs/absent", "../Songs/tune", "Songs/../../x", "/etc/passwd", "" })
        EXPECT_FALSE(platform::resources::LoadBytes(name, kMidi)) << name;
}

TEST_F(ResourceLoaderTest, AFileThatDoesNotOpenIsUnreadableNotEmpty)
{
    // No descriptor left for the open (the tests run as root, for whom file permissions do not stop it).
    rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit none = saved;
    none.rlim_cur = 0;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
    auto bytes = platform::resources::LoadBytes("Songs/tune", kMidi);
    setrlimit(RLIMIT_NOFILE, &saved);
    EXPECT_FALSE(bytes);
}

}
