#include "platform/backend/sdl/sdl_backend.h"

#include "platform/backend/scene_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"
#include "platform/system/log.h"

#include <SDL.h>

#include <algorithm>

namespace backend {

platform::ErrorOr<std::unique_ptr<SdlBackend>> SdlBackend::Open(engine::Engine& engine, const WindowOptions& options)
{
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return platform::Error { std::string("cannot start the video system: ") + SDL_GetError() };
    // Touches arrive as touches; the mouse events SDL would make from them would press keys twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    SDL_Window* window = SDL_CreateWindow("Tastivo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!window)
        return platform::Error { std::string("cannot open a window: ") + SDL_GetError() };
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        SDL_DestroyWindow(window);
        return platform::Error { std::string("cannot draw into the window: ") + SDL_GetError() };
    }
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    engine.SetScreenSize({ static_cast<float>(w), static_cast<float>(h) });
    return std::unique_ptr<SdlBackend>(new SdlBackend(engine, window, renderer, options.frames_per_second));
}

SdlBackend::SdlBackend(engine::Engine& engine, SDL_Window* window, SDL_Renderer* renderer, float frames_per_second)
    : m_engine(engine)
    , m_window(window)
    , m_renderer(renderer)
    , m_scene_renderer(std::make_unique<SceneRenderer>(renderer))
    , m_frame_seconds(1.0f / frames_per_second)
{
}

SdlBackend::~SdlBackend()
{
    m_scene_renderer.reset();
    SDL_DestroyRenderer(m_renderer);
    SDL_DestroyWindow(m_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

engine::Vec2 SdlBackend::FromWindow(int x, int y) const
{
    int window_w = 1, window_h = 1;
    SDL_GetWindowSize(m_window, &window_w, &window_h);
    auto screen = m_engine.screen_size();
    float sx = screen.x / static_cast<float>(std::max(1, window_w));
    float sy = screen.y / static_cast<float>(std::max(1, window_h));
    // The centre of the window pixel: with y turned upwards, its top edge (y * sy from the top) is where the
    // pixel above begins, so the top row of every object would hit the object above it, and the window's
    // top row nothing at all.
    return { (x + 0.5f) * sx, screen.y - (y + 0.5f) * sy };
}

void SdlBackend::Handle(const SDL_Event& event)
{
    auto& pointers = m_engine.pointers();
    auto screen = m_engine.screen_size();
    switch (event.type) {
    case SDL_QUIT:
        m_closed = true;
        break;
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
            m_engine.PressBack();
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which != SDL_TOUCH_MOUSEID)
            pointers.MouseMove(FromWindow(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            pointers.MouseDown(FromWindow(event.button.x, event.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT)
            pointers.MouseUp(FromWindow(event.button.x, event.button.y));
        break;
    case SDL_FINGERDOWN:
        pointers.TouchDown(event.tfinger.fingerId, { event.tfinger.x * screen.x, (1 - event.tfinger.y) * screen.y });
        break;
    case SDL_FINGERMOTION:
        pointers.TouchMove(event.tfinger.fingerId, { event.tfinger.x * screen.x, (1 - event.tfinger.y) * screen.y });
        break;
    case SDL_FINGERUP:
        pointers.TouchUp(event.tfinger.fingerId);
        break;
    default:
        break;
    }
}

void SdlBackend::Run()
{
    Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    float dt = m_frame_seconds;
    while (!m_closed && !m_engine.quit_requested()) {
        m_engine.Step(dt);
        m_scene_renderer->Draw(m_engine);
        SDL_RenderPresent(m_renderer);

        // Events that queued during the frame are handled first: a frame that overran its budget leaves
        // no time to wait in, and without this its input would wait for a frame that finishes early.
        SDL_Event event;
        while (SDL_PollEvent(&event))
            Handle(event);
        // Wait for the next frame while handling every event as it comes.
        Uint64 deadline = last + static_cast<Uint64>(m_frame_seconds * static_cast<float>(frequency));
        for (;;) {
            Uint64 now = SDL_GetPerformanceCounter();
            if (now >= deadline)
                break;
            int wait_ms = static_cast<int>((deadline - now) * 1000 / frequency);
            if (SDL_WaitEventTimeout(&event, std::max(1, wait_ms))) {
                Handle(event);
                while (SDL_PollEvent(&event))
                    Handle(event);
            }
        }
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall (a window being dragged) must not make the clock jump by seconds.
        dt = std::min(0.1f, static_cast<float>(now - last) / static_cast<float>(frequency));
        last = now;
    }
}

}
