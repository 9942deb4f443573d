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

}

void Write(Level level, std::string_view message)
{
    std::lock_guard lock(g_mutex);
    if (g_sink) {
        g_sink(level, message);
        return;
    }
    std::fprintf(stderr, "tastivo %s: %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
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
