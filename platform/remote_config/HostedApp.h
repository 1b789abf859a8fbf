#pragma once
// The hosted app platform's client library: its native dependencies are
// checked (and repaired) once per process before its services may be used.
// The check runs on a worker thread; its result is delivered on the main
// thread on a later frame. Tests choose the status it answers.
#include <functional>
#include <string>
#include <vector>

namespace platform {

enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

// An error of the platform with the errors that caused it.
struct PlatformError {
    std::string message;
    std::vector<PlatformError> innerErrors;
};

class HostedApp {
public:
    // The default app object once the platform is usable.
    static HostedApp* DefaultInstance();

    // Starts the check; done runs on the main thread. Throws std::runtime_error
    // while a start failure is injected.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // Checks started so far.
    static int checksStarted();

    static void SetDependencyStatus(DependencyStatus status);
    static void SetStartFailure(bool failing);
    // Waits for running checks (their results stay queued for the main thread).
    static void JoinWorkers();
    static void ResetForTests();
};

}  // namespace platform
