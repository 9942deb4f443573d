// The configuration: built-in defaults, a file over them, the environment over both, and bad input
// coming back as an error.

#include "platform/system/config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <unistd.h>

namespace {

// Gives each test a directory of its own and a stand-alone set of variables. Variables reach
// LoadConfig through a lookup function, so no test has to change the environment of the process.
class ConfigTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's files.
        m_dir = std::filesystem::temp_directory_path() / ("tastivo-config-" + std::to_string(getpid()) + "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Each call replaces the same config.json. The temporary stream is destroyed at the end of its
    // statement, so the text is flushed and the file closed before the path is returned.
    std::filesystem::path Write(const std::string& text)
    {
        auto path = m_dir / "config.json";
        std::ofstream(path) << text;
        return path;
    }

    platform::EnvironmentLookup Environment(std::map<std::string, std::string> values)
    {
        // The map is captured by copy because the lookup outlives this call. An unset name gives
        // nullopt, which differs from a variable set to an empty string.
        return [values](const char* name) -> std::optional<std::string> {
            auto it = values.find(name);
            return it == values.end() ? std::nullopt : std::optional(it->second);
        };
    }

    std::filesystem::path m_dir;
};

}

TEST_F(ConfigTest, DefaultsPointAtThePublicServiceWithoutCredentials)
{
    auto config = platform::LoadConfig(std::nullopt, Environment({}));
    // Has to be an ASSERT, which ends the test here, since the lines below read a value that an
    // error result does not hold.
    ASSERT_FALSE(config.is_error()) << config.error().message;
    const auto& dynamodb = config.value().dynamodb;
    EXPECT_EQ(dynamodb.endpoint, "https://dynamodb.us-east-1.amazonaws.com");
    EXPECT_EQ(dynamodb.region, "us-east-1");
    EXPECT_EQ(dynamodb.table_name, "tastivoApp");
    EXPECT_TRUE(dynamodb.access_key_id.empty());
    EXPECT_TRUE(dynamodb.secret_access_key.empty());
    EXPECT_EQ(config.value().http.max_body_bytes, 16 * 1024 * 1024);
    EXPECT_EQ(config.value().http.max_redirects, 5);
}

// Each setting shows which layer won: the endpoint is only in the file, the access key is in the
// file and the environment, and the table name is in neither.
TEST_F(ConfigTest, FileOverlaysDefaultsAndEnvironmentOverlaysFile)
{
    auto file = Write(R"({"dynamodb": {"endpoint": "http://127.0.0.1:9", "access_key_id": "FROMFILE"},
                          "http": {"low_speed_timeout_seconds": 2}, "documents": {"privacy": "http://x/p"}})");
    auto config = platform::LoadConfig(file, Environment({ { "AWS_ACCESS_KEY_ID", "FROMENV" }, { "AWS_SECRET_ACCESS_KEY", "s" } }));
    ASSERT_FALSE(config.is_error()) << config.error().message;
    EXPECT_EQ(config.value().dynamodb.endpoint, "http://127.0.0.1:9");
    EXPECT_EQ(config.value().dynamodb.access_key_id, "FROMENV");
    EXPECT_EQ(config.value().dynamodb.secret_access_key, "s");
    EXPECT_EQ(config.value().dynamodb.table_name, "tastivoApp");
    EXPECT_EQ(config.value().http.low_speed_timeout_seconds, 2);
    // The file has an http section without this key, so the default must survive: sections are
    // merged key by key, not replaced whole.
    EXPECT_EQ(config.value().http.connect_timeout_seconds, 10);
    // The parsed JSON stays reachable through `document`, here for a section read by key and not
    // through a typed field.
    EXPECT_EQ(config.value().document["documents"]["privacy"], "http://x/p");
}

TEST_F(ConfigTest, TheSigningRegionFollowsOnlyTheAppsOwnVariable)
{
    auto config = platform::LoadConfig(std::nullopt, Environment({ { "AWS_REGION", "eu-west-1" } }));
    ASSERT_FALSE(config.is_error()) << config.error().message;
    EXPECT_EQ(config.value().dynamodb.region, "us-east-1");

    // AWS_REGION keeps its value in this second run, so the change of region can only come from
    // the added variable.
    config = platform::LoadConfig(std::nullopt, Environment({ { "AWS_REGION", "eu-west-1" }, { "TASTIVO_DYNAMODB_REGION", "us-west-2" } }));
    ASSERT_FALSE(config.is_error()) << config.error().message;
    EXPECT_EQ(config.value().dynamodb.region, "us-west-2");
}

TEST_F(ConfigTest, BadInputIsAnErrorNamingWhatIsWrong)
{
    // The two huge numbers test range as well as type: 4294967297 is 2^32 + 1 and would become 1
    // if cut to 32 bits, and 18446744073709551615 is 2^64 - 1 and would become -1 as a signed
    // 64-bit value.
    const struct {
        const char* text;
        const char* names;
    } cases[] = {
        { "{not json", "is not a JSON object" },
        { "[1, 2]", "is not a JSON object" },
        { R"({"dynamodb": {"endpoint": 7}})", "/dynamodb/endpoint has the wrong type" },
        // A section that is not an object is named as such, not reported as a value that is missing.
        { R"({"dynamodb": "http://elsewhere"})", "section /dynamodb has the wrong type" },
        { R"({"http": 3})", "section /http has the wrong type" },
        { R"({"http": {"max_body_bytes": -1}})", "/http/max_body_bytes has the wrong type" },
        { R"({"http": {"max_redirects": "five"}})", "/http/max_redirects has the wrong type" },
        { R"({"http": {"max_redirects": 4294967297}})", "/http/max_redirects has the wrong type" },
        { R"({"http": {"max_body_bytes": 18446744073709551615}})", "/http/max_body_bytes has the wrong type" },
    };
    for (const auto& c : cases) {
        // The valid table override is present in every case, so it must not hide an error in the
        // file.
        auto config = platform::LoadConfig(Write(c.text), Environment({ { "TASTIVO_DYNAMODB_TABLE", "other" } }));
        ASSERT_TRUE(config.is_error()) << c.text;
        // Matches a fragment, leaving the rest of the message free to change.
        EXPECT_NE(config.error().message.find(c.names), std::string::npos) << c.text << ": " << config.error().message;
    }
    // A path that was given but does not exist is an error, unlike passing no path at all, which
    // yields the defaults.
    EXPECT_TRUE(platform::LoadConfig(m_dir / "absent.json", Environment({})).is_error());
}
