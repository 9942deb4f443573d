// The diagnostic log: one line per message whatever the message quotes, and Once means once.

#include "platform/system/log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this and appends to lines, so it must not outlive the fixture;
        // TearDown replaces it with an empty one for that reason.
        platform::log::SetSink([this](platform::log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override { platform::log::SetSink({}); }

    std::vector<std::string> lines;
};

TEST_F(LogTest, ControlCharactersFromOutsideTextAreEscaped)
{
    struct Case {
        std::string message;
        std::string line;
    };
    // The third message gives its length, 13, because a plain C string would end at the embedded
    // nul and lose the "!". Bytes above 0x7f, as in the umlaut, pass through unchanged.
    const Case cases[] = {
        { "plain text stays", "plain text stays" },
        { "server said: bad\ntastivo error: forged", "server said: bad\\x0atastivo error: forged" },
        { std::string("tab\tand nul\0!", 13), "tab\\x09and nul\\x00!" },
        { "umlaut \xc3\xbc kept", "umlaut \xc3\xbc kept" },
    };
    for (auto& c : cases) {
        // SetUp runs once per test, not per case, so the earlier case's line has to go before
        // counting.
        lines.clear();
        platform::log::Warning(c.message);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0], c.line);
    }
}

TEST_F(LogTest, OnceWritesTheFirstTimeAKeyIsSeen)
{
    // Three calls with one key leave one line; a second key is counted separately and still gets
    // through.
    for (int i = 0; i < 3; ++i)
        platform::log::Once(platform::log::Level::Warning, "log-test-key", "sample missing");
    platform::log::Once(platform::log::Level::Warning, "log-test-other", "another");
    EXPECT_EQ(lines, (std::vector<std::string> { "sample missing", "another" }));
}

}
