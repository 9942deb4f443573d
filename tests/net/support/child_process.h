#pragma once
// Runs a program with its standard output on a pipe, for the node peers (dynalite and the JavaScript
// SDK scripts). The child is killed and reaped when this object goes, so a failing test leaves nothing
// running.

#include <chrono>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& argv);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }

    // The next line of output, or nothing if none came within `timeout` (or the output ended).
    std::optional<std::string> ReadLine(std::chrono::milliseconds timeout);

    // All further output until the child exits, and its exit status; after `timeout` the child is
    // killed and the result is nothing.
    std::optional<std::pair<int, std::string>> Finish(std::chrono::milliseconds timeout);

private:
    pid_t m_pid { -1 };
    int m_output { -1 };
    std::string m_pending;
    bool m_reaped { false };
};

// Runs a node script of the repository (path relative to its root) to the end.
std::optional<std::pair<int, std::string>> RunNodeScript(const std::string& script, const std::vector<std::string>& arguments,
    std::chrono::milliseconds timeout = std::chrono::seconds(120));

std::string SourcePath(const std::string& relative);

}
