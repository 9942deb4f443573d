#pragma once
// An HTTP client for the frame loop. Requests start at once and run inside libcurl's multi interface;
// the application calls Pump() once per frame, and every completion callback runs inside Pump(), so on
// the main thread. Only http and https are allowed, also after a redirect, and a transfer that has
// reached https, at its start or by a redirect, never follows a redirect down to http.
//
// Sections: options and request/response types; the client.

#include "platform/system/config.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform::net {

struct HttpOptions {
    int max_redirects { 5 };
    std::size_t max_body_bytes { 16u * 1024u * 1024u };
    long connect_timeout_seconds { 10 };
    // A transfer slower than one byte a second for this long is abandoned.
    long low_speed_timeout_seconds { 30 };
    // Certificates to trust instead of the system's, for a server of the tests' own; verification
    // stays on either way.
    std::string ca_file;
};

HttpOptions HttpOptionsFromConfig(const platform::HttpConfig& config);

// Signing with AWS Signature Version 4 (libcurl computes it from the request it sends).
struct AwsSigning {
    std::string region;
    std::string service;
    std::string access_key_id;
    std::string secret_access_key;
};

struct HttpRequest {
    std::string method { "GET" };
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::optional<AwsSigning> signing;
};

// How a request ended. The callers distinguish these three failures: a server that could not be
// reached (or did not answer in time), a server that answered with an error status, and a body that
// could not be taken in.
enum class HttpOutcome { Success, ConnectionFailed, ErrorStatus, ProcessingFailed };

struct HttpResponse {
    HttpOutcome outcome { HttpOutcome::ConnectionFailed };
    long status { 0 };
    std::string body;
    // What went wrong, for the log; empty on success.
    std::string error;
};

using RequestId = std::uint64_t;
using HttpCallback = std::function<void(HttpResponse)>;

class HttpClient {
public:
    explicit HttpClient(HttpOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts the request (after `delay`, for a retry's backoff) and returns at once. The callback runs
    // inside a later Pump(), exactly once, unless the request is cancelled first.
    RequestId Start(HttpRequest request, HttpCallback callback, std::chrono::milliseconds delay = {});

    // Abandons a request: its callback is never called. Unknown or finished ids are ignored.
    void Cancel(RequestId id);

    // Advances every transfer without blocking and runs the callbacks of those that finished.
    void Pump();

    // Blocks for at most `timeout` until a transfer has something to do (tools and tests that have no
    // frame loop call this between pumps).
    void Wait(std::chrono::milliseconds timeout);

    bool Idle() const;

private:
    struct Transfer;

    void Begin(std::unique_ptr<Transfer> transfer);
    void StartDueRequests();
    void CollectFinishedTransfers();

    HttpOptions m_options;
    void* m_multi { nullptr };
    RequestId m_next_id { 1 };
    std::vector<std::unique_ptr<Transfer>> m_waiting;
    std::vector<std::unique_ptr<Transfer>> m_running;
    std::vector<std::unique_ptr<Transfer>> m_finished;
    std::vector<std::unique_ptr<Transfer>> m_delivering;
};

}
