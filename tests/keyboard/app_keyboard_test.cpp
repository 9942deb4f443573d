// The real app binary opens on the playable keyboard: a headless script touches middle C and the
// dump's keyboard and mini keyboard sections show it pressed, then released.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(AppKeyboard, HeadlessAppOpensOnThePlayableKeyboard)
{
    auto dir = std::filesystem::temp_directory_path() / ("tastivo-keyboard-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // Middle C's centre at the start scroll position: 23 keys of 128 from the keyboard's left end,
    // less the 1457.23 pixels scrolled, plus half a key.
    std::ofstream(dir / "script.txt") << "frames 2\n"
                                      << "touch-down 1 1550 100\n"
                                      << "frames 1\n"
                                      << "dump " << (dir / "pressed.json").string() << "\n"
                                      << "touch-up 1\n"
                                      << "frames 30\n"
                                      << "dump " << (dir / "released.json").string() << "\n";
    // The settings store's default folder lies under XDG_DATA_HOME: keep it in the test's folder.
    std::string command = "XDG_DATA_HOME=" + (dir / "data").string() + " " + TASTIVO_BINARY + " --headless --size 1920x1080 --script "
        + (dir / "script.txt").string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;

    auto pressed = nlohmann::json::parse(std::ifstream(dir / "pressed.json"));
    auto released = nlohmann::json::parse(std::ifstream(dir / "released.json"));
    std::filesystem::remove_all(dir);

    EXPECT_EQ(pressed["keyboard"]["panelWidth"], 6656);
    EXPECT_NEAR(pressed["keyboard"]["scrollPosition"].get<double>(), 0.30769232, 1e-6);
    EXPECT_EQ(pressed["keyboard"]["keys"]["WhiteKey24"], "key_white_pressed");
    EXPECT_EQ(pressed["keyboard"]["keys"]["WhiteKey25"], "key_white_normal");
    EXPECT_EQ(pressed["miniKeys"]["keys"]["miniwhitekey24"]["sprite"], "mini_white_lit");
    EXPECT_EQ(pressed["miniKeys"]["keys"]["miniwhitekey24"]["color"], nlohmann::json::array({ 1.0, 1.0, 1.0, 1.0 }));
    EXPECT_EQ(pressed["miniKeys"]["keys"]["miniwhitekey12"]["color"], nlohmann::json::array({ 0.5, 0.5, 0.5, 1.0 }));
    EXPECT_EQ(released["keyboard"]["keys"]["WhiteKey24"], "key_white_normal");
    EXPECT_EQ(released["miniKeys"]["keys"]["miniwhitekey24"]["sprite"], "mini_white_normal");
}

}
