#pragma once
// Sprites are drawn by code: a named style of rounded rectangle with a vertical gradient, an optional
// border and an optional gloss, stretched to the image's rectangle. Scene content defines the styles
// (key faces, buttons, panels); an image refers to one by name, so dumps and tests see the name.

#include "platform/engine/geometry.h"

#include <string>
#include <string_view>

namespace widgets {

struct SpriteStyle {
    engine::Color top { engine::Color::White() };
    engine::Color bottom { engine::Color::White() };
    // Corner radius as a fraction of the shorter side (0.5 gives a pill or a circle).
    float top_radius { 0 };
    float bottom_radius { 0 };
    engine::Color border { 0, 0, 0, 0 };
    float border_width { 0 };
    // A lighter band over the upper part, as on glossy keys and buttons (alpha 0: none).
    engine::Color gloss { 1, 1, 1, 0 };
    float gloss_height { 0.4f };
};

void DefineSprite(std::string name, SpriteStyle style);
// The style of a sprite; an unknown name draws as a plain white rectangle tinted by the image colour.
const SpriteStyle* FindSprite(std::string_view name);

}
