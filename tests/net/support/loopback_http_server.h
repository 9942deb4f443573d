#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: it answers each request with whatever the test's
// handler returns, so a test can produce faults a real service will not (a 500, a slow answer, broken
// JSON, a redirect loop). One connection at a time, "Connection: close" on every answer; it stops when
// destroyed, also in the middle of a slow answer.

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace test_support {

struct ReceivedRequest {
    std::string method;
    std::string path;
    // Header names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;
};

struct Reply {
    int status { 200 };
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // Waits this long before sending anything (a server that has stopped answering).
    std::chrono::milliseconds stall {};
};

class LoopbackHttpServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit LoopbackHttpServer(Handler handler);
    ~LoopbackHttpServer();

    int port() const { return m_port; }
    std::string Url(const std::string& path = "/") const;
    std::vector<ReceivedRequest> requests() const;

private:
    void Serve();
    void Answer(int connection);

    Handler m_handler;
    int m_listener { -1 };
    int m_port { 0 };
    std::atomic<bool> m_stop { false };
    mutable std::mutex m_mutex;
    std::vector<ReceivedRequest> m_requests;
    std::thread m_thread;
};

// A loopback port that nothing listens on (bound once to find it, then released).
int UnusedLoopbackPort();

}
