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

// Starts arvelle with the arguments and collects its output. When `trigger` is given, `action` runs once,
// as soon as a line containing it has been printed (the game's stdout is line-buffered), so a test can act
// at a point of the game's own progress rather than after a guessed delay.
inline RunResult RunArvelle(const std::string& args, const std::string& trigger = {},
                            const std::function<void()>& action = {}) {
    const std::string command = std::string(ARVELLE_EXE) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    RunResult r;
    if (!pipe) return r;
    bool acted = trigger.empty();
    char buf[512];
    while (fgets(buf, sizeof buf, pipe)) {
        r.output += buf;
        if (!acted && r.output.find(trigger) != std::string::npos) {
            acted = true;
            if (action) action();
        }
    }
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
