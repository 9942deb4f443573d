#pragma once
// An image: a sprite (by name, see sprites.h) tinted by its colour, drawn in its object's rectangle.

#include "platform/engine/graphic.h"

#include <string>

namespace widgets {

class Image : public engine::Graphic {
public:
    explicit Image(std::string sprite = {}, engine::Color color = engine::Color::White())
        : m_sprite(std::move(sprite))
    {
        SetColor(color);
    }

    const std::string& sprite() const { return m_sprite; }
    void SetSprite(std::string sprite) { m_sprite = std::move(sprite); }

private:
    std::string m_sprite;
};

}
