// The real app binary opens on the playable keyboard: a headless script touches middle C; the dump's
// keyboard and mini keyboard sections show it pressed, then released, and the screenshot shows the
// pressed key and its lit mini key apart from their neighbours.

#include "support/app_process.h"

#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

// The rectangle of the first image so named in the dump's scene tree (a voice carries its key's name
// too, but no image).
std::optional<nlohmann::json> RectOf(const nlohmann::json& objects, const std::string& name)
{
    for (auto& object : objects) {
        if (object["name"] == name && object.contains("sprite"))
            return object["rect"];
        if (object.contains("children"))
            if (auto found = RectOf(object["children"], name))
                return found;
    }
    return std::nullopt;
}

struct Rgb {
    int r, g, b;
};

// The colour of the screenshot at a point low in an object's rectangle (screen y up from the bottom).
Rgb ColourLowIn(SDL_Surface* image, const nlohmann::json& rect)
{
    int x = std::clamp(static_cast<int>(rect[0].get<float>() + rect[2].get<float>() / 2), 0, image->w - 1);
    int y = std::clamp(static_cast<int>(rect[1].get<float>() + rect[3].get<float>() * 0.15f), 0, image->h - 1);
    Uint8 r, g, b;
    auto* pixel = static_cast<Uint8*>(image->pixels) + (image->h - 1 - y) * image->pitch + x * image->format->BytesPerPixel;
    SDL_GetRGB(*reinterpret_cast<Uint32*>(pixel), image->format, &r, &g, &b);
    return { r, g, b };
}

int Difference(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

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
                                      << "screenshot " << (dir / "pressed.png").string() << "\n"
                                      << "touch-up 1\n"
                                      << "frames 30\n"
                                      << "dump " << (dir / "released.json").string() << "\n";
    // The settings store's default folder lies under XDG_DATA_HOME: keep it in the test's folder.
    std::string command = "XDG_DATA_HOME=" + (dir / "data").string() + " " + TASTIVO_BINARY + " --headless --size 1920x1080 --script "
        + (dir / "script.txt").string();
    auto run = test_support::RunCommand(command);
    ASSERT_EQ(run.exit_code, 0) << run.output;

    auto pressed = nlohmann::json::parse(std::ifstream(dir / "pressed.json"));
    auto released = nlohmann::json::parse(std::ifstream(dir / "released.json"));
    SDL_Surface* loaded = IMG_Load((dir / "pressed.png").string().c_str());
    ASSERT_NE(loaded, nullptr) << IMG_GetError();
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    std::filesystem::remove_all(dir);

    auto& scene = pressed["scene"];
    for (auto [pressed_key, neighbour] : { std::pair { "WhiteKey24", "WhiteKey25" }, std::pair { "miniwhitekey24", "miniwhitekey25" } }) {
        auto a = RectOf(scene, pressed_key), b = RectOf(scene, neighbour);
        ASSERT_TRUE(a && b) << pressed_key;
        EXPECT_GT(Difference(ColourLowIn(shot, *a), ColourLowIn(shot, *b)), 60) << pressed_key << " is drawn apart from " << neighbour;
    }
    SDL_FreeSurface(shot);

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
