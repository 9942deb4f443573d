#pragma once
// A text: one line (or wrapped lines) of UTF-8 in the interface font, aligned in its rectangle.

#include "platform/engine/graphic.h"

#include <string>

namespace widgets {

enum class TextAlign { Left, Center, Right };

class Text : public engine::Graphic {
public:
    explicit Text(std::string text = {}, int font_size = 24, TextAlign align = TextAlign::Center)
        : m_text(std::move(text))
        , m_font_size(font_size)
        , m_align(align)
    {
        SetColor(engine::Color::Black());
        // Labels on keys and buttons must not swallow the pointer; receivers sit on their parents.
        SetRaycastTarget(false);
    }

    const std::string& text() const { return m_text; }
    void SetText(std::string text)
    {
        m_text = std::move(text);
        m_fitted_width = -1;
    }
    int font_size() const { return m_font_size; }
    void SetFontSize(int size)
    {
        m_font_size = size;
        m_fitted_width = -1;
    }
    TextAlign align() const { return m_align; }
    void SetAlign(TextAlign align) { m_align = align; }
    bool wrap() const { return m_wrap; }
    void SetWrap(bool wrap) { m_wrap = wrap; }

    bool shrink_to_fit() const { return m_shrink_to_fit; }
    // A one-line text whose content comes from the player (a tune's name) may be drawn smaller than its
    // font size, so that it stays inside its rectangle instead of running under its neighbours.
    void SetShrinkToFit(bool shrink) { m_shrink_to_fit = shrink; }

    // The width the text needs on one line, measured with the real font.
    float PreferredWidth() const;
    // The size the text is drawn at in a rectangle that wide: its font size, or less when it shrinks to fit.
    int DrawnFontSize(float width) const;

private:
    std::string m_text;
    int m_font_size;
    TextAlign m_align;
    bool m_wrap { false };
    bool m_shrink_to_fit { false };
    // The size found for the last width asked about; drawing asks every frame, and fitting measures
    // the text once per size it tries.
    mutable float m_fitted_width { -1 };
    mutable int m_fitted_size { 0 };
};

}
