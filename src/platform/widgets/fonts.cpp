/*
 * Opens one font file at many sizes and measures text with it. Init checks the file by opening it
 * at size 16 and records its path; Get then opens further sizes on demand and keeps them in a map.
 * The measuring functions go through Get, so they fall back to plain values until Init has
 * succeeded.
 */
#include "platform/widgets/fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>

namespace widgets::fonts {

namespace {

std::filesystem::path g_path;
std::map<int, TTF_Font*> g_fonts;
bool g_ready = false;

}

platform::ErrorOr<void> Init(const std::filesystem::path& path)
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return platform::Error { std::string("cannot start the font renderer: ") + TTF_GetError() };
    // Probing first lets a missing file and an unusable one give different messages.
    std::ifstream probe(path, std::ios::binary);
    if (!probe)
        return platform::Error { "font file not found: " + path.string() };
    TTF_Font* font = TTF_OpenFont(path.c_str(), 16);
    if (!font)
        return platform::Error { "not a usable font file: " + path.string() + " (" + TTF_GetError() + ")" };
    g_path = path;
    g_fonts[16] = font;
    g_ready = true;
    return {};
}

bool Ready() { return g_ready; }

TTF_Font* Get(int pixel_size)
{
    if (!g_ready)
        return nullptr;
    // Requests outside 1 to 512 share the entry of the nearest bound.
    pixel_size = std::clamp(pixel_size, 1, 512);
    auto it = g_fonts.find(pixel_size);
    if (it != g_fonts.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont(g_path.c_str(), pixel_size);
    // A null from a failed open is stored too, so that size is not tried again.
    g_fonts[pixel_size] = font;
    return font;
}

int MeasureWidth(std::string_view text, int pixel_size)
{
    TTF_Font* font = Get(pixel_size);
    if (!font || text.empty())
        return 0;
    int width = 0, height = 0;
    // SDL_ttf needs a terminated string, which a string_view does not promise.
    std::string copy(text);
    TTF_SizeUTF8(font, copy.c_str(), &width, &height);
    return width;
}

int FitSize(int pixel_size, float width, std::initializer_list<std::string_view> texts)
{
    auto fits = [&](int size) {
        for (auto text : texts)
            if (static_cast<float>(MeasureWidth(text, size)) > width)
                return false;
        return true;
    };
    // Steps down one size at a time: if 17 is the first to fit from 20, four sizes are tried. Size
    // 1 is returned even when it does not fit.
    int size = pixel_size;
    while (size > 1 && !fits(size))
        --size;
    return size;
}

int LineHeight(int pixel_size)
{
    TTF_Font* font = Get(pixel_size);
    return font ? TTF_FontLineSkip(font) : pixel_size;
}

}
