// The window backend's frame loop over SDL's dummy video driver: a real window and renderer, no screen.

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/engine/engine.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

}
