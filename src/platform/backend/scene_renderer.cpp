/*
 * Turns the engine's draw list into SDL calls, one frame per Draw. Objects that pass the
 * visibility, alpha and clip tests become shaded triangle fans in DrawSprite or a copied text
 * texture in DrawText. The scene has y up and SDL has y down, so positions are flipped through
 * m_screen_height, which Draw must set before either runs. Text textures are cached by layout and
 * content and stamped with m_frame, and the last step of Draw frees those with an old stamp.
 */
#include "platform/backend/scene_renderer.h"

#include "platform/engine/engine.h"
#include "platform/engine/graphic.h"
#include "platform/widgets/fonts.h"
#include "platform/widgets/image.h"
#include "platform/widgets/sprites.h"
#include "platform/widgets/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

namespace backend {

namespace {

constexpr engine::Color kBackground = engine::Color::Rgb(24, 24, 28);

// Tints and mixes can leave the range 0 to 1, and the clamp keeps them from wrapping in the 8-bit
// cast; 0.5 becomes 128.
SDL_Color ToSdl(engine::Color c)
{
    auto channel = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    return { channel(c.r), channel(c.g), channel(c.b), channel(c.a) };
}

engine::Color Mix(engine::Color a, engine::Color b, float t)
{
    return { a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t };
}

// The outline of a rectangle with rounded corners, counter-clockwise from the bottom-left, in scene
// coordinates (y up).
std::vector<engine::Vec2> RoundedOutline(engine::Rect r, float top_radius, float bottom_radius)
{
    // Six steps of 15 degrees give seven points to each rounded corner.
    constexpr int kSegments = 6;
    std::vector<engine::Vec2> points;
    auto arc = [&](float cx, float cy, float radius, float start_angle) {
        // A nearly square corner needs one point: the 45 degree direction times the square root of
        // 2 lands on the rectangle's own corner. At the bottom-left the cosine term is -1, so x is
        // cx - radius = r.x.
        if (radius <= 0.5f) {
            points.push_back({ cx + radius * std::cos(start_angle + std::numbers::pi_v<float> / 4) * std::numbers::sqrt2_v<float>,
                cy + radius * std::sin(start_angle + std::numbers::pi_v<float> / 4) * std::numbers::sqrt2_v<float> });
            return;
        }
        for (int i = 0; i <= kSegments; ++i) {
            float angle = start_angle + (std::numbers::pi_v<float> / 2) * static_cast<float>(i) / kSegments;
            points.push_back({ cx + radius * std::cos(angle), cy + radius * std::sin(angle) });
        }
    };
    float pi = std::numbers::pi_v<float>;
    // Each arc starts at the angle where the previous one ended, which keeps the outline
    // continuous for the triangle fan built from it.
    arc(r.x + bottom_radius, r.y + bottom_radius, bottom_radius, pi);
    arc(r.right() - bottom_radius, r.y + bottom_radius, bottom_radius, 1.5f * pi);
    arc(r.right() - top_radius, r.top() - top_radius, top_radius, 0);
    arc(r.x + top_radius, r.top() - top_radius, top_radius, 0.5f * pi);
    return points;
}

// Rectangles that only share an edge do not intersect, so a returned one has a positive width and
// height.
std::optional<engine::Rect> Intersect(engine::Rect a, engine::Rect b)
{
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.right(), b.right()), y1 = std::min(a.top(), b.top());
    if (x1 <= x0 || y1 <= y0)
        return std::nullopt;
    return engine::Rect { x0, y0, x1 - x0, y1 - y0 };
}

// The walk starts at the parent, so a mask clips its descendants but not its own object. Nested
// masks narrow each other: spans 100 to 500 and 300 to 900 leave 300 to 500.
std::optional<engine::Rect> ClipFor(const engine::SceneObject& object, engine::Rect screen)
{
    engine::Rect clip = screen;
    for (auto* ancestor = object.parent(); ancestor; ancestor = ancestor->parent()) {
        if (!ancestor->GetComponent<engine::RectMask>())
            continue;
        auto inner = Intersect(clip, ancestor->WorldRect());
        if (!inner)
            return std::nullopt;
        clip = *inner;
    }
    return clip;
}

}

// Must run while the renderer still exists, because SDL_DestroyRenderer frees its textures too;
// SdlBackend's destructor resets the scene renderer first for this reason.
SceneRenderer::~SceneRenderer()
{
    for (auto& [key, text] : m_texts)
        SDL_DestroyTexture(text.texture);
}

void SceneRenderer::Draw(const engine::Engine& engine)
{
    // Counted before drawing, so a text used in this frame has age 0 when the eviction runs.
    ++m_frame;
    auto screen = engine.screen_size();
    m_screen_height = screen.y;
    engine::Rect screen_rect { 0, 0, screen.x, screen.y };
    auto bg = ToSdl(kBackground);
    SDL_SetRenderDrawColor(m_renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_RenderClear(m_renderer);
    // Geometry without a texture blends by the renderer's draw mode; without this, translucent
    // sprites would overwrite what lies beneath them.
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);

    for (auto* object : engine.DrawList()) {
        const auto* graphic = object->graphic();
        if (!graphic || !graphic->enabled())
            continue;
        float alpha = object->EffectiveAlpha();
        if (alpha <= 0)
            continue;
        auto rect = object->WorldRect();
        auto clip = ClipFor(*object, screen_rect);
        // Skipping here also leaves a hidden text's stamp unchanged, so its texture ages out of
        // the cache.
        if (!clip || !Intersect(*clip, rect))
            continue;
        // SDL measures the clip from the top: on a screen 720 high, a clip with y 100 and height
        // 50 has its top at 150 and starts at row 570.
        SDL_Rect sdl_clip { static_cast<int>(std::floor(clip->x)), static_cast<int>(std::floor(m_screen_height - clip->top())),
            static_cast<int>(std::ceil(clip->w)), static_cast<int>(std::ceil(clip->h)) };
        SDL_RenderSetClipRect(m_renderer, &sdl_clip);
        auto color = graphic->color() * graphic->state_tint();
        color.a *= alpha;
        if (auto* image = dynamic_cast<const widgets::Image*>(graphic))
            DrawSprite(image->sprite(), rect, color);
        else if (auto* text = dynamic_cast<const widgets::Text*>(graphic))
            DrawText(text->text(), text->DrawnFontSize(rect.w), static_cast<int>(text->align()), text->wrap(), rect, color);
    }
    SDL_RenderSetClipRect(m_renderer, nullptr);
    EvictStaleTexts();
}

void SceneRenderer::DrawSprite(const std::string& sprite, engine::Rect rect, engine::Color tint)
{
    static const widgets::SpriteStyle kPlain;
    const auto* style = widgets::FindSprite(sprite);
    if (!style)
        style = &kPlain;
    // Radii are fractions of the shorter side: 0.5 on a 200 by 40 rectangle gives 20, fully round
    // ends.
    float shorter = std::min(rect.w, rect.h);

    // Fills a convex outline as a fan around its centre. Each vertex takes the colour for its
    // height, 0 at the bottom and 1 at the top, and SDL interpolates between them; a flat
    // rectangle uses 0 to avoid dividing by zero.
    auto fill = [&](engine::Rect r, float top_radius, float bottom_radius, auto color_at) {
        auto outline = RoundedOutline(r, top_radius, bottom_radius);
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        auto center = r.center();
        auto vertex = [&](engine::Vec2 p) {
            auto c = ToSdl(color_at(r.h > 0 ? (p.y - r.y) / r.h : 0));
            vertices.push_back({ { p.x, m_screen_height - p.y }, c, { 0, 0 } });
        };
        vertex(center);
        for (auto& p : outline)
            vertex(p);
        int n = static_cast<int>(outline.size());
        for (int i = 0; i < n; ++i) {
            indices.push_back(0);
            indices.push_back(1 + i);
            // The modulo closes the fan: with four outline points the last triangle is 0, 4, 1.
            indices.push_back(1 + (i + 1) % n);
        }
        SDL_RenderGeometry(m_renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()));
    };

    float top_radius = style->top_radius * shorter;
    float bottom_radius = style->bottom_radius * shorter;
    engine::Rect inner = rect;
    // The border is a full shape that the inner fill then covers, so a translucent fill lets it
    // show through. Reducing the radii by the width keeps the corners concentric.
    if (style->border_width > 0 && style->border.a > 0) {
        auto border = style->border * tint;
        fill(rect, top_radius, bottom_radius, [&](float) { return border; });
        float b = style->border_width;
        inner = { rect.x + b, rect.y + b, std::max(0.f, rect.w - 2 * b), std::max(0.f, rect.h - 2 * b) };
        top_radius = std::max(0.f, top_radius - b);
        bottom_radius = std::max(0.f, bottom_radius - b);
    }
    fill(inner, top_radius, bottom_radius, [&](float t) { return Mix(style->bottom, style->top, t) * tint; });
    // The gloss fades out downwards and takes only the tint's alpha, not its colour. With an inner
    // height of 100 and a gloss height of 0.4, the band spans 56 to 96 above the bottom.
    if (style->gloss.a > 0) {
        float h = inner.h * style->gloss_height;
        engine::Rect band { inner.x + inner.w * 0.08f, inner.top() - h - inner.h * 0.04f, inner.w * 0.84f, h };
        auto gloss = style->gloss;
        gloss.a *= tint.a;
        auto clear = gloss;
        clear.a = 0;
        fill(band, std::min(top_radius, band.h / 2), 0, [&](float t) { return Mix(clear, gloss, t); });
    }
}

// The returned pointer stays valid until its entry is erased, even when the map grows. Failures
// return null and are not cached, so the next draw tries again.
SceneRenderer::CachedText* SceneRenderer::TextTexture(const std::string& text, int font_size, int align, bool wrap, int wrap_width)
{
    // Width and alignment change the pixels only when wrapping, so unwrapped texts share one
    // texture across rectangles: "20|Play" against "20w300a1|Play".
    std::string key = std::to_string(font_size) + (wrap ? "w" + std::to_string(wrap_width) + "a" + std::to_string(align) : "") + "|" + text;
    auto it = m_texts.find(key);
    if (it != m_texts.end()) {
        it->second.last_used_frame = m_frame;
        return &it->second;
    }
    TTF_Font* font = widgets::fonts::Get(font_size);
    if (!font)
        return nullptr;
    // Rendered white and tinted per draw, so a colour change needs no new texture.
    SDL_Color white { 255, 255, 255, 255 };
    // Wrapped lines fill a surface as wide as the rectangle, so each line must be aligned inside the
    // surface itself; otherwise every line of a centred text after the first starts at the left edge.
    // The font is shared by every text of its size, so the alignment is set before each rendering.
    if (wrap) {
        int wrapped_align = align == static_cast<int>(widgets::TextAlign::Center) ? TTF_WRAPPED_ALIGN_CENTER
            : align == static_cast<int>(widgets::TextAlign::Right)               ? TTF_WRAPPED_ALIGN_RIGHT
                                                                                  : TTF_WRAPPED_ALIGN_LEFT;
        TTF_SetFontWrappedAlign(font, wrapped_align);
    }
    // A wrap width of 0 would make SDL_ttf break only at newlines, and a negative one would turn
    // huge in the unsigned cast.
    SDL_Surface* surface = wrap ? TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(std::max(1, wrap_width)))
                                : TTF_RenderUTF8_Blended(font, text.c_str(), white);
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    CachedText cached { texture, surface->w, surface->h, m_frame };
    SDL_FreeSurface(surface);
    if (!texture)
        return nullptr;
    return &m_texts.emplace(std::move(key), cached).first->second;
}

void SceneRenderer::DrawText(const std::string& text, int font_size, int align, bool wrap, engine::Rect rect, engine::Color color)
{
    if (text.empty() || color.a <= 0)
        return;
    auto* cached = TextTexture(text, font_size, align, wrap, static_cast<int>(rect.w));
    if (!cached)
        return;
    float x = rect.x;
    if (align == static_cast<int>(widgets::TextAlign::Center))
        x = rect.x + (rect.w - cached->width) / 2;
    else if (align == static_cast<int>(widgets::TextAlign::Right))
        x = rect.right() - cached->width;
    // One line is centred vertically; wrapped text starts at the top.
    float top = wrap ? rect.top() : rect.y + (rect.h + cached->height) / 2;
    // A text 20 high in a rectangle with y 100 and height 40 gets top 130, leaving 10 above and
    // below; on a screen 720 high it is drawn from row 590.
    SDL_FRect destination { x, m_screen_height - top, static_cast<float>(cached->width), static_cast<float>(cached->height) };
    auto c = ToSdl(color);
    // The modulation stays on the texture, which objects with equal text may share in different
    // colours, so it is set before each copy.
    SDL_SetTextureColorMod(cached->texture, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(cached->texture, c.a);
    SDL_RenderCopyF(m_renderer, cached->texture, nullptr, &destination);
}

// Scans only every 120th frame, so an unused text goes 600 to 719 frames after its last use. The
// texture is destroyed inside the predicate, because erasing the entry frees only the pointer.
void SceneRenderer::EvictStaleTexts()
{
    // Texts unused for a few seconds (a label that changed) give their textures back.
    constexpr std::uint64_t kKeepFrames = 600;
    if (m_frame % 120 != 0)
        return;
    std::erase_if(m_texts, [&](auto& entry) {
        if (m_frame - entry.second.last_used_frame < kKeepFrames)
            return false;
        SDL_DestroyTexture(entry.second.texture);
        return true;
    });
}

}
