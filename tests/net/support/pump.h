#pragma once
// Drives an HttpClient the way the frame loop does, until a condition holds or a deadline passes.

#include "platform/net/http_client.h"

#include <chrono>
#include <functional>

namespace test_support {

inline bool PumpUntil(platform::net::HttpClient& http, const std::function<bool()>& done,
    std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        http.Pump();
        http.Wait(std::chrono::milliseconds(10));
    }
    return true;
}

}
