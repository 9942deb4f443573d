#pragma once
// Running the real app binary from a test, and finding objects in the dumps it writes.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <string_view>
#include <sys/wait.h>

namespace test_support {

struct AppRun {
    int exit_code; // -1 when the process did not exit by itself
    std::string output; // standard output and standard error together
};

// Runs a shell command line and collects everything it prints.
inline AppRun RunCommand(const std::string& command_line)
{
    std::string command = command_line + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return { -1, "cannot start: " + command_line };
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    int status = pclose(pipe);
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, output };
}

// The first object of that name among a dump's scene objects and their descendants; null if none.
inline const nlohmann::json* FindObject(const nlohmann::json& objects, std::string_view name)
{
    for (auto& object : objects) {
        if (object["name"] == name)
            return &object;
        if (object.contains("children"))
            if (auto* found = FindObject(object["children"], name))
                return found;
    }
    return nullptr;
}

}
