#pragma once
// The arvelle executable run as a child process by the integration tests.
#include <stdio.h>
#include <sys/wait.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace arvelletest {

struct RunResult {
    // The exit code, or -1 when the process did not exit normally.
    int status = -1;
    std::string output;
};

// Starts arvelle with the arguments; while it runs, `during` is called once; then its output is collected.
inline RunResult RunArvelle(const std::string& args, const std::function<void()>& during = {}) {
    const std::string command = std::string(ARVELLE_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    RunResult r;
    if (!pipe) return r;
    if (during) during();
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) r.output += buf;
    const int status = pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline bool Has(const std::string& output, const std::string& line) { return output.find(line) != std::string::npos; }

// True when every line appears, in this order.
inline bool InOrder(const std::string& output, std::initializer_list<const char*> lines) {
    size_t at = 0;
    for (const char* line : lines) {
        at = output.find(line, at);
        if (at == std::string::npos) return false;
    }
    return true;
}

}  // namespace arvelletest
