#pragma once
// Automation: the scene dump and the script actions that drive the app without a person. Subsystems add
// their own dump sections and actions here, so the harness grows with the app without knowing it.

#include "platform/system/error_or.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace automation {

using Args = std::vector<std::string>;
using Action = std::function<platform::ErrorOr<void>(engine::Engine&, const Args&)>;

// An action `verb ARG...` for scripts. Registering a verb twice replaces it.
void RegisterAction(std::string verb, Action action);
const Action* FindAction(const std::string& verb);

// A section of the dump under `key`, computed when the dump is taken.
void RegisterDumpSection(std::string key, std::function<nlohmann::json()> section);

// The scene (every object's name, active flag, rectangle, sprite, tint, text) and every section.
nlohmann::json Dump(const engine::Engine& engine);

// Parsers for action arguments, with the error text scripts report.
platform::ErrorOr<float> ParseNumber(const std::string& text);
platform::ErrorOr<void> ExpectArgs(const Args& args, size_t count, const char* usage);

}
