// The window backend's frame loop over SDL's dummy video driver: a real window and renderer, no screen.

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"
#include "platform/widgets/event_trigger.h"
#include "platform/widgets/image.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

// Pushes an Escape key press after its first frame and quits the app some frames later, recording
// whether any frame read the back key. Each Update takes longer than the frame budget, as a frame that
// loads an instrument's samples or draws a large screen in software does.
class SlowFrames : public engine::Component {
public:
    void Update() override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        if (engine().input().BackPressed())
            back_seen = true;
        if (++frames == 1) {
            SDL_Event event {};
            event.type = SDL_KEYDOWN;
            event.key.keysym.sym = SDLK_ESCAPE;
            SDL_PushEvent(&event);
        }
        if (frames == 20)
            engine().Quit();
    }
    int frames { 0 };
    bool back_seen { false };
};

TEST(SdlBackend, FramesLongerThanTheBudgetStillHandleInput)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Engine engine;
    auto& slow = engine.CreateObject("slow").AddComponent<SlowFrames>();
    // A budget of 1 ms at 1000 frames per second: every frame overruns it.
    auto window = backend::SdlBackend::Open(engine, { 320, 240, false, 1000 });
    ASSERT_FALSE(window.is_error()) << window.error().message;
    engine.Boot();
    window.value()->Run();
    EXPECT_EQ(slow.frames, 20);
    EXPECT_TRUE(slow.back_seen) << "the key pressed during the run never reached a frame";
}

// Clicks at given window pixels, one a frame, then quits.
class Clicker : public engine::Component {
public:
    explicit Clicker(std::vector<int> rows) : m_rows(std::move(rows)) { }
    void Update() override
    {
        if (m_next == m_rows.size()) {
            engine().Quit();
            return;
        }
        for (auto type : { SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP }) {
            SDL_Event event {};
            event.type = type;
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = 10;
            event.button.y = m_rows[m_next];
            SDL_PushEvent(&event);
        }
        ++m_next;
    }

private:
    std::vector<int> m_rows;
    size_t m_next { 0 };
};

TEST(SdlBackend, AClickHitsWhatIsDrawnAtThatPixel)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::Engine engine;
    // In a 320 x 240 window, "low" covers y 0 to 100 (window rows 140 to 239, counted from the top) and
    // "high" y 100 to 240 (rows 0 to 139).
    std::vector<std::string> downs;
    for (auto [name, y, h] : { std::tuple { "low", 0.f, 100.f }, std::tuple { "high", 100.f, 140.f } }) {
        auto& object = engine.CreateObject(name);
        object.SetPivot({ 0, 0 });
        object.SetLocalPosition({ 0, y });
        object.SetSize({ 320, h });
        object.AddComponent<widgets::Image>();
        object.AddComponent<widgets::EventTrigger>().pointerDown.Subscribe([&](engine::SceneObject& o) { downs.push_back(o.name()); });
    }
    const std::vector<int> rows { 0, 139, 140, 239 };
    engine.CreateObject("clicker").AddComponent<Clicker>(rows);
    auto window = backend::SdlBackend::Open(engine, { 320, 240, false, 60 });
    ASSERT_FALSE(window.is_error()) << window.error().message;
    ASSERT_EQ(engine.screen_size(), (engine::Vec2 { 320, 240 }));
    engine.Boot();
    window.value()->Run();
    EXPECT_EQ(downs, (std::vector<std::string> { "high", "high", "low", "low" }));
}

}
