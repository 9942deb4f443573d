#pragma once
// The headless backend: the same engine without a window, on a manual clock of fixed steps (1/60 s by
// default), drawing into an offscreen surface when a screenshot is asked for, and driven by a script
// of actions, one a line:
//
//   frames N | wait SECONDS | touch-down ID X Y | touch-move ID X Y | touch-up ID
//   mouse-down X Y | mouse-move X Y | mouse-up | tap NAME | key escape
//   screenshot FILE.png | dump FILE.json | and every action a subsystem registered
//
// Coordinates are screen pixels, y up from the bottom. Blank lines and lines starting with # are skipped.

#include "platform/system/error_or.h"

#include <filesystem>
#include <istream>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_Renderer;

namespace engine {
class Engine;
}

namespace backend {

class SceneRenderer;

class HeadlessBackend {
public:
    HeadlessBackend(engine::Engine& engine, float frames_per_second = 60);
    ~HeadlessBackend();
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    void StepFrames(int count);
    platform::ErrorOr<void> Screenshot(const std::filesystem::path& file);
    platform::ErrorOr<void> WriteDump(const std::filesystem::path& file);
    // Runs every line; the first failing line stops the run with "LINE: message".
    platform::ErrorOr<void> RunScript(std::istream& script);

private:
    platform::ErrorOr<void> RunLine(const std::string& line);

    engine::Engine& m_engine;
    float m_step;
    SDL_Surface* m_surface { nullptr };
    SDL_Renderer* m_renderer { nullptr };
    std::unique_ptr<SceneRenderer> m_scene_renderer;
};

}
