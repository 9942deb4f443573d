/*
 * Plain float values for positions, rectangles and colours, compared exactly, field by field, with
 * no clamping.
 */
#pragma once
// Screen geometry: pixels, x to the right from the left edge, y upwards from the bottom edge.

#include <cmath>

namespace engine {

struct Vec2 {
    float x { 0 };
    float y { 0 };

    Vec2 operator+(Vec2 o) const { return { x + o.x, y + o.y }; }
    Vec2 operator-(Vec2 o) const { return { x - o.x, y - o.y }; }
    bool operator==(const Vec2&) const = default;
};

struct Rect {
    float x { 0 }; // left edge
    float y { 0 }; // bottom edge
    float w { 0 };
    float h { 0 };

    float right() const { return x + w; }
    float top() const { return y + h; }
    Vec2 center() const { return { x + w / 2, y + h / 2 }; }
    // Left and bottom edges count, right and top do not: where two rectangles meet at x = 100,
    // only the right one takes the point. A zero-sized one takes none.
    bool Contains(Vec2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
    bool operator==(const Rect&) const = default;
};

struct Color {
    float r { 1 };
    float g { 1 };
    float b { 1 };
    float a { 1 };

    Color operator*(const Color& o) const { return { r * o.r, g * o.g, b * o.b, a * o.a }; }
    bool operator==(const Color&) const = default;

    static constexpr Color White() { return { 1, 1, 1, 1 }; }
    static constexpr Color Black() { return { 0, 0, 0, 1 }; }
    // Channels run to 255 but alpha to 1: Rgb(255, 51, 0) gives { 1, 0.2, 0, 1 }.
    static constexpr Color Rgb(int r, int g, int b, float a = 1) { return { r / 255.f, g / 255.f, b / 255.f, a }; }
};

}
