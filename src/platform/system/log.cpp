#include "platform/system/log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <unordered_set>

namespace platform::log {

namespace {

// The log is the one service other threads may touch (the audio backend's error paths), so it locks.
std::mutex g_mutex;
Sink g_sink;
std::unordered_set<std::string> g_seen_once;

const char* LevelName(Level level)
{
    switch (level) {
    case Level::Info: return "info";
    case Level::Warning: return "warning";
    case Level::Error: return "error";
    }
    return "?";
}

// Messages quote outside text (a server's error message, a file name), so control characters are
// written as escapes: one message stays one line, and no answer can forge a line of its own.
std::string OneLine(std::string_view message)
{
    std::string line;
    line.reserve(message.size());
    for (char c : message) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            line += c;
            continue;
        }
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\x%02x", byte);
        line += escape;
    }
    return line;
}

}

void Write(Level level, std::string_view message)
{
    auto line = OneLine(message);
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(level, line);
        return;
    }
    std::fprintf(stderr, "tastivo %s: %s\n", LevelName(level), line.c_str());
}

void Once(Level level, std::string_view key, std::string_view message)
{
    {
        std::lock_guard lock(g_mutex);
        if (!g_seen_once.emplace(key).second)
            return;
    }
    Write(level, message);
}

void SetSink(Sink sink)
{
    std::lock_guard lock(g_mutex);
    g_sink = std::move(sink);
}

}
