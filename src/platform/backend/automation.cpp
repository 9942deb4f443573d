/*
 * Keeps two process-wide tables, script actions by verb and dump sections by key, and builds the
 * JSON dump from the scene tree plus whatever the sections return at that moment. The two argument
 * helpers give actions uniform error messages.
 */
#include "platform/backend/automation.h"

#include "platform/engine/engine.h"
#include "platform/widgets/image.h"
#include "platform/widgets/text.h"

#include <charconv>
#include <cmath>
#include <map>

namespace automation {

namespace {

// Built on first use, so registering works even from another file's static initialiser.
std::map<std::string, Action>& Actions()
{
    static std::map<std::string, Action> actions;
    return actions;
}

std::map<std::string, std::function<nlohmann::json()>>& Sections()
{
    static std::map<std::string, std::function<nlohmann::json()>> sections;
    return sections;
}

nlohmann::json ColorJson(engine::Color c) { return { c.r, c.g, c.b, c.a }; }

// Recurses through the whole subtree, inactive objects included. Keys for sprite, text and
// children appear only where the object has them, so a reader must expect them to be absent.
nlohmann::json ObjectJson(const engine::SceneObject& object)
{
    auto rect = object.WorldRect();
    nlohmann::json json {
        { "name", object.name() },
        { "active", object.active_self() },
        { "rect", { rect.x, rect.y, rect.w, rect.h } },
    };
    if (auto* image = object.GetComponent<widgets::Image>()) {
        json["sprite"] = image->sprite();
        json["tint"] = ColorJson(image->color());
    }
    if (auto* text = object.GetComponent<widgets::Text>()) {
        json["text"] = text->text();
        json["font_size"] = text->font_size();
        // Computed for the rectangle's current width, so it can differ from the font_size set on
        // the component.
        json["drawn_font_size"] = text->DrawnFontSize(rect.w);
    }
    if (object.child_count()) {
        auto& children = json["children"] = nlohmann::json::array();
        for (auto& child : object.children())
            children.push_back(ObjectJson(*child));
    }
    return json;
}

}

void RegisterAction(std::string verb, Action action) { Actions()[std::move(verb)] = std::move(action); }

// The pointer stays valid as other verbs are added, since map nodes do not move; registering the
// same verb again changes the action it points to.
const Action* FindAction(const std::string& verb)
{
    auto it = Actions().find(verb);
    return it == Actions().end() ? nullptr : &it->second;
}

void RegisterDumpSection(std::string key, std::function<nlohmann::json()> section) { Sections()[std::move(key)] = std::move(section); }

nlohmann::json Dump(const engine::Engine& engine)
{
    nlohmann::json scene = nlohmann::json::array();
    for (auto& child : const_cast<engine::Engine&>(engine).root().children())
        scene.push_back(ObjectJson(*child));
    nlohmann::json dump {
        { "time", engine.Time() },
        { "frame", engine.frame_count() },
        { "screen", { engine.screen_size().x, engine.screen_size().y } },
        { "scene", std::move(scene) },
    };
    // Runs after the fixed keys are set, so a section registered as "scene" or "time" replaces
    // that entry.
    for (auto& [key, section] : Sections())
        dump[key] = section();
    return dump;
}

platform::ErrorOr<float> ParseNumber(const std::string& text)
{
    float value = 0;
    // The whole text must be consumed: "1.5x" stops at the x and is refused, as are empty text, a
    // leading space and a leading plus sign.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // "nan" and "inf" parse as floats, but no argument means either, and converting them (or anything
    // beyond float's range) to a count or an id is undefined.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return platform::Error { "not a number: '" + text + "'" };
    return value;
}

platform::ErrorOr<void> ExpectArgs(const Args& args, size_t count, const char* usage)
{
    if (args.size() != count)
        return platform::Error { std::string("usage: ") + usage };
    return {};
}

}
