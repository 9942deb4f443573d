/*
 * Runs the engine without a window, advancing it by a fixed time step and feeding it input from a
 * text script. RunScript passes each line to RunLine, which parses the arguments, then calls the
 * pointer layer, steps frames, writes a file or falls back to a registered action. Time moves only
 * through StepFrames, so input lines between two frame steps all reach the engine before the next
 * frame. Pictures are drawn on demand into a memory surface, not once per frame.
 */
#include "platform/backend/headless/headless_backend.h"

#include "platform/backend/automation.h"
#include "platform/backend/scene_renderer.h"
#include "platform/engine/engine.h"
#include "platform/engine/pointer_events.h"

#include <SDL.h>
#include <SDL_image.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

namespace backend {

namespace {

// Fingers that `tap` uses stay clear of the ids a script picks itself.
constexpr std::int64_t kTapFinger = 1'000'000;

// Parses twice: ParseNumber first, so that plain garbage gets the usual "not a number" message,
// then as an integer. "1.5" and "1e3" pass the first and fail the second, which stops at the dot
// or the e.
platform::ErrorOr<std::int64_t> ParseId(const std::string& text)
{
    auto number = automation::ParseNumber(text);
    if (number.is_error())
        return number.error();
    // An id is read as the whole number it is written as: through a float, 1.5 became finger 1 and ids
    // above 2^24 ran together. Negative ids are refused, since the mouse is pointer -1.
    std::int64_t id = -1;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    if (ec != std::errc() || end != text.data() + text.size() || id < 0)
        return platform::Error { "not a pointer id: '" + text + "'" };
    return id;
}

platform::ErrorOr<engine::Vec2> ParsePoint(const std::string& x, const std::string& y)
{
    auto px = automation::ParseNumber(x);
    if (px.is_error())
        return px.error();
    auto py = automation::ParseNumber(y);
    if (py.is_error())
        return py.error();
    return engine::Vec2 { px.value(), py.value() };
}

}

// Failure to create the surface or renderer is not reported here: the members stay null, scripts
// and dumps still work, and only Screenshot returns an error. The surface keeps the screen size
// the engine has at this point.
HeadlessBackend::HeadlessBackend(engine::Engine& engine, float frames_per_second)
    : m_engine(engine)
    , m_step(1.0f / frames_per_second)
{
    auto size = engine.screen_size();
    m_surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(size.x), static_cast<int>(size.y), 32, SDL_PIXELFORMAT_ARGB8888);
    if (m_surface)
        m_renderer = SDL_CreateSoftwareRenderer(m_surface);
    if (m_renderer)
        m_scene_renderer = std::make_unique<SceneRenderer>(m_renderer);
}

HeadlessBackend::~HeadlessBackend()
{
    // Torn down in reverse order of creation: the scene renderer uses the SDL renderer, which
    // draws into the surface.
    m_scene_renderer.reset();
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    if (m_surface)
        SDL_FreeSurface(m_surface);
}

void HeadlessBackend::StepFrames(int count)
{
    // Quit is tested before each frame, so a request made during one frame stops the rest of the
    // count.
    for (int i = 0; i < count && !m_engine.quit_requested(); ++i)
        m_engine.Step(m_step);
}

platform::ErrorOr<void> HeadlessBackend::Screenshot(const std::filesystem::path& file)
{
    if (!m_scene_renderer)
        return platform::Error { std::string("no offscreen surface: ") + SDL_GetError() };
    m_scene_renderer->Draw(m_engine);
    // Flushes queued drawing into the surface, whose pixels are read straight afterwards.
    SDL_RenderPresent(m_renderer);
    if (IMG_SavePNG(m_surface, file.c_str()) != 0)
        return platform::Error { "cannot write " + file.string() + ": " + IMG_GetError() };
    return {};
}

platform::ErrorOr<void> HeadlessBackend::WriteDump(const std::filesystem::path& file)
{
    std::ofstream out(file);
    // Stored text is whatever bytes a settings file or a server gave; text that is not UTF-8 is written
    // with replacement characters instead of throwing out of the frame loop.
    out << automation::Dump(m_engine).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // A file that could not be opened also ends up here, since writes to a failed stream do
    // nothing and leave it failed.
    if (!out)
        return platform::Error { "cannot write " + file.string() };
    return {};
}

platform::ErrorOr<void> HeadlessBackend::RunScript(std::istream& script)
{
    std::string line;
    // Blank and comment lines count too, so the number in an error matches the line in the script.
    // The first error ends the run, while a quit request ends it as a success.
    for (int number = 1; std::getline(script, line); ++number) {
        if (m_engine.quit_requested())
            break;
        auto result = RunLine(line);
        if (result.is_error())
            return platform::Error { "line " + std::to_string(number) + ": " + result.error().message };
    }
    return {};
}

platform::ErrorOr<void> HeadlessBackend::RunLine(const std::string& line)
{
    // Words are split at whitespace with no quoting, so an object name or file path containing a
    // space cannot be given as one argument.
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    if (verb.empty() || verb[0] == '#')
        return {};
    automation::Args args;
    for (std::string word; words >> word;)
        args.push_back(word);
    auto& pointers = m_engine.pointers();

    auto need = [&](size_t count, const char* usage) { return automation::ExpectArgs(args, count, usage); };

    if (verb == "frames" || verb == "wait") {
        if (auto ok = need(1, verb == "frames" ? "frames N" : "wait SECONDS"); ok.is_error())
            return ok;
        auto value = automation::ParseNumber(args[0]);
        if (value.is_error() || value.value() < 0)
            return platform::Error { "expected a non-negative number, got '" + args[0] + "'" };
        if (verb == "frames" && value.value() != std::floor(value.value()))
            return platform::Error { "expected a whole number of frames, got '" + args[0] + "'" };
        // Seconds become the nearest whole number of steps: at 60 frames per second "wait 0.5"
        // runs 30 frames, and "wait 0.001" gives 0.06, which rounds to none.
        double frames = verb == "frames" ? value.value() : std::round(value.value() / m_step);
        // Checked before the conversion, which is undefined for a count beyond int.
        if (frames > std::numeric_limits<int>::max())
            return platform::Error { "too many frames: '" + args[0] + "'" };
        StepFrames(static_cast<int>(frames));
        return {};
    }
    if (verb == "touch-down" || verb == "touch-move") {
        if (auto ok = need(3, "touch-down|touch-move ID X Y"); ok.is_error())
            return ok;
        auto id = ParseId(args[0]);
        if (id.is_error())
            return id.error();
        auto point = ParsePoint(args[1], args[2]);
        if (point.is_error())
            return point.error();
        if (verb == "touch-down") {
            pointers.TouchDown(id.value(), point.value());
            return {};
        }
        // The engine ignores a finger it does not know, as a window must; in a script it is a mistyped id.
        if (!pointers.IsTouching(id.value()))
            return platform::Error { "finger " + args[0] + " is not down" };
        pointers.TouchMove(id.value(), point.value());
        return {};
    }
    if (verb == "touch-up") {
        if (auto ok = need(1, "touch-up ID"); ok.is_error())
            return ok;
        auto id = ParseId(args[0]);
        if (id.is_error())
            return id.error();
        if (!pointers.IsTouching(id.value()))
            return platform::Error { "finger " + args[0] + " is not down" };
        pointers.TouchUp(id.value());
        return {};
    }
    if (verb == "mouse-down" || verb == "mouse-move") {
        if (auto ok = need(2, "mouse-down|mouse-move X Y"); ok.is_error())
            return ok;
        auto point = ParsePoint(args[0], args[1]);
        if (point.is_error())
            return point.error();
        if (verb == "mouse-down")
            pointers.MouseDown(point.value());
        else
            pointers.MouseMove(point.value());
        return {};
    }
    if (verb == "mouse-up") {
        if (auto ok = need(0, "mouse-up"); ok.is_error())
            return ok;
        // The release takes no coordinates and happens wherever the input state last had the
        // mouse.
        pointers.MouseUp(m_engine.input().MousePosition());
        return {};
    }
    if (verb == "tap") {
        if (auto ok = need(1, "tap NAME"); ok.is_error())
            return ok;
        auto* object = m_engine.Find(args[0]);
        if (!object)
            return platform::Error { "no active object named '" + args[0] + "'" };
        // Taken before the frame runs, because that frame may move or remove the object; it is not
        // touched again after this.
        auto centre = object->WorldRect().center();
        pointers.TouchDown(kTapFinger, centre);
        // One frame passes with the finger down, so the engine sees press and release in separate
        // frames.
        StepFrames(1);
        pointers.TouchUp(kTapFinger);
        return {};
    }
    if (verb == "key") {
        if (auto ok = need(1, "key escape"); ok.is_error())
            return ok;
        if (args[0] != "escape")
            return platform::Error { "unknown key '" + args[0] + "' (known: escape)" };
        m_engine.PressBack();
        return {};
    }
    if (verb == "screenshot") {
        if (auto ok = need(1, "screenshot FILE.png"); ok.is_error())
            return ok;
        return Screenshot(args[0]);
    }
    if (verb == "dump") {
        if (auto ok = need(1, "dump FILE.json"); ok.is_error())
            return ok;
        return WriteDump(args[0]);
    }
    // Looked up last, so a registered action cannot replace a built-in verb. It receives the
    // arguments unchecked and must test their count itself.
    if (auto* action = automation::FindAction(verb))
        return (*action)(m_engine, args);
    return platform::Error { "unknown action '" + verb + "'" };
}

}
