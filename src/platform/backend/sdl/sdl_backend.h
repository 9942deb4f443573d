#pragma once
// The window backend: an SDL2 window drawn with SDL_Renderer at the drawable (HiDPI) resolution.
// Input is dispatched the moment it arrives: between frames the loop sleeps in SDL_WaitEventTimeout,
// not in a vsync'd present, so a touched key sounds within the audio latency alone.

#include "platform/engine/geometry.h"
#include "platform/system/error_or.h"

#include <memory>

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace engine {
class Engine;
}

namespace backend {

class SceneRenderer;

struct WindowOptions {
    int width { 1280 };
    int height { 720 };
    bool fullscreen { false };
    float frames_per_second { 60 };
};

class SdlBackend {
public:
    // Opens the window; the engine's screen size becomes its drawable size.
    static platform::ErrorOr<std::unique_ptr<SdlBackend>> Open(engine::Engine& engine, const WindowOptions& options);
    ~SdlBackend();

    // Runs frames until the app quits or the window is closed.
    void Run();

private:
    SdlBackend(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer, float frames_per_second);
    void Handle(const SDL_Event& event);
    engine::Vec2 FromWindow(int x, int y) const;

    engine::Engine& m_engine;
    SDL_Window* m_window;
    SDL_Renderer* m_renderer;
    std::unique_ptr<SceneRenderer> m_scene_renderer;
    float m_frame_seconds;
    bool m_closed { false };
};

}
