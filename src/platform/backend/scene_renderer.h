#pragma once
// Draws the scene with an SDL_Renderer: every active image and text in drawing order, sprites drawn by
// code (rounded, shaded rectangles), texts with SDL2_ttf. The window and the headless backend share it;
// only their render targets differ.

#include "platform/engine/geometry.h"

#include <cstdint>
#include <string>
#include <unordered_map>

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {
class Engine;
}

namespace backend {

class SceneRenderer {
public:
    explicit SceneRenderer(SDL_Renderer* renderer) : m_renderer(renderer) { }
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void Draw(const engine::Engine& engine);

private:
    struct CachedText {
        SDL_Texture* texture;
        int width;
        int height;
        std::uint64_t last_used_frame;
    };

    void DrawSprite(const std::string& sprite, engine::Rect rect, engine::Color tint);
    void DrawText(const std::string& text, int font_size, int align, bool wrap, engine::Rect rect, engine::Color color);
    CachedText* TextTexture(const std::string& text, int font_size, int align, bool wrap, int wrap_width);
    void EvictStaleTexts();

    SDL_Renderer* m_renderer;
    float m_screen_height { 0 };
    std::uint64_t m_frame { 0 };
    std::unordered_map<std::string, CachedText> m_texts;
};

}
