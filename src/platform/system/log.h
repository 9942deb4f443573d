#pragma once
// The platform's diagnostic log. Nothing written here is ever shown to the player; it goes to
// standard error (or to a sink a test installs) as one line per message.

#include <functional>
#include <string>
#include <string_view>

namespace platform::log {

enum class Level { Info, Warning, Error };

void Write(Level level, std::string_view message);

inline void Info(std::string_view message) { Write(Level::Info, message); }
inline void Warning(std::string_view message) { Write(Level::Warning, message); }
inline void Error(std::string_view message) { Write(Level::Error, message); }

// Writes the message only the first time this key is seen in the process, so that a file that keeps
// failing to load, or a stored string that keeps failing to parse, is reported once and not every frame.
void Once(Level level, std::string_view key, std::string_view message);

// Replaces the sink (tests capture lines with it); an empty function restores standard error.
using Sink = std::function<void(Level, std::string_view)>;
void SetSink(Sink sink);

}
