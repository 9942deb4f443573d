/*
 * Spawns a program, collects its standard output through a pipe and makes sure that it is reaped.
 * ReadLine() and Finish() share one buffer, so output read past a line is kept for the next call,
 * and Finish() returns whatever ReadLine() left. Finish() comes last: it moves the buffer out and
 * reaps the child, after which the destructor only closes the pipe.
 */
#include "net/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace test_support {

ChildProcess::ChildProcess(const std::vector<std::string>& argv)
{
    int pipe_ends[2];
    // Close-on-exec keeps both ends out of other children; the copy that dup2 puts on standard
    // output stays open in this one.
    if (pipe2(pipe_ends, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    // The spawn call needs a null at the end. The pointers refer to the caller's strings, which
    // outlive the call.
    args.push_back(nullptr);
    if (posix_spawnp(&m_pid, args[0], &actions, nullptr, args.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // While this process held a write end, reading would never meet the end of the output.
    close(pipe_ends[1]);
    m_output = pipe_ends[0];
}

ChildProcess::~ChildProcess()
{
    if (m_pid > 0 && !m_reaped) {
        // Allows 100 waits of 20 ms, about 2 seconds, before SIGKILL.
        kill(m_pid, SIGTERM);
        // Give it a moment to close cleanly, then make sure.
        for (int i = 0; i < 100; ++i) {
            if (waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_reaped = true;
                break;
            }
            usleep(20000);
        }
        if (!m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    if (m_output >= 0)
        close(m_output);
}

std::optional<std::string> ChildProcess::ReadLine(std::chrono::milliseconds timeout)
{
    // A fixed deadline, so output arriving in small pieces does not extend the wait.
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        if (auto newline = m_pending.find('\n'); newline != std::string::npos) {
            std::string line = m_pending.substr(0, newline);
            m_pending.erase(0, newline + 1);
            return line;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd entry { m_output, POLLIN, 0 };
        if (left.count() <= 0 || poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[4096];
        ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            return std::nullopt;
        m_pending.append(buffer, static_cast<size_t>(got));
    }
}

// Takes the end of the output as the sign that the child is done, then waits for its status. On a
// time-out the child stays unreaped, and the destructor stops it.
std::optional<std::pair<int, std::string>> ChildProcess::Finish(std::chrono::milliseconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return std::nullopt;
        pollfd entry { m_output, POLLIN, 0 };
        if (poll(&entry, 1, static_cast<int>(left.count())) <= 0)
            return std::nullopt;
        char buffer[65536];
        ssize_t got = read(m_output, buffer, sizeof buffer);
        if (got <= 0)
            break;
        m_pending.append(buffer, static_cast<size_t>(got));
    }
    int status = 0;
    waitpid(m_pid, &status, 0);
    m_reaped = true;
    // A child ended by a signal has no exit code and is reported as -1.
    return std::pair { WIFEXITED(status) ? WEXITSTATUS(status) : -1, std::move(m_pending) };
}

std::string SourcePath(const std::string& relative)
{
    return std::string(TASTIVO_SOURCE_DIR) + "/" + relative;
}

std::optional<std::pair<int, std::string>> RunNodeScript(const std::string& script, const std::vector<std::string>& arguments,
    std::chrono::milliseconds timeout)
{
    std::vector<std::string> argv { "node", SourcePath(script) };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess child(argv);
    if (!child.started())
        return std::nullopt;
    return child.Finish(timeout);
}

}
