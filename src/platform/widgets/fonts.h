#pragma once
// The one typeface of the interface (DejaVu Sans), opened per point size, and text measurement with it.

#include "platform/system/error_or.h"

#include <filesystem>
#include <initializer_list>
#include <string_view>

typedef struct _TTF_Font TTF_Font;

namespace widgets::fonts {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Opens the font file; fails with a message naming the path when it is missing or not a font.
platform::ErrorOr<void> Init(const std::filesystem::path& path = kDefaultFontPath);
bool Ready();
TTF_Font* Get(int pixel_size);
// Width in pixels of one line of UTF-8 text at that size (0 before Init).
int MeasureWidth(std::string_view text, int pixel_size);
int LineHeight(int pixel_size);
// The largest size, at most pixel_size, at which every one of the texts fits on one line in width pixels;
// a label whose size follows the screen's height needs it on screens narrower than wide ones.
int FitSize(int pixel_size, float width, std::initializer_list<std::string_view> texts);

}
