#pragma once
// Runs a program directly (no shell) and collects its exit code and standard output, for tests that
// check a tool or an independent reader. The child gets a time limit so a hung tool fails the test.

#include <string>
#include <vector>

struct ProcessResult {
    int exitCode { -1 };
    std::string output;
};

ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutSeconds = 60);
