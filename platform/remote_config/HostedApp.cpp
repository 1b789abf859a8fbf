/*
 * Answers a dependency check with a preset status. A check copies that status on the calling
 * thread, passes through a worker thread and ends in the callback on the main thread. One
 * process-wide State holds the workers, the preset answers and a generation number, and its mutex
 * guards the plain fields. A reset joins the workers and raises the generation, so results still
 * queued from before it are dropped.
 */
#include "platform/remote_config/HostedApp.h"

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/Application.h"
#include "engine/Player.h"

namespace platform {
namespace {
struct State {
    std::mutex mutex;
    std::vector<std::thread> workers;
    DependencyStatus status = DependencyStatus::Available;
    bool startFailure = false;
    int started = 0;
    std::atomic<unsigned> generation{0};
    // Destroying a std::thread that is still joinable ends the process, so the remaining workers
    // are joined first.
    ~State() { JoinAll(); }
    void JoinAll() {
        std::vector<std::thread> running;
        {
            // The threads are moved out under the lock and joined after it is released, so a
            // running check does not hold up callers that need the mutex.
            std::lock_guard lock(mutex);
            running.swap(workers);
        }
        for (auto& t : running)
            if (t.joinable()) t.join();
    }
};
State& S() {
    static State s;
    return s;
}
const bool g_reset = [] {
    engine::EngineReset::Register("HostedApp", [] { HostedApp::ResetForTests(); });
    return true;
}();
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available: return "Available";
        case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
        case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    return "UnavailableOther";
}

HostedApp* HostedApp::DefaultInstance() {
    static HostedApp app;
    return &app;
}

void HostedApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    std::lock_guard lock(S().mutex);
    if (S().startFailure) throw std::runtime_error("dependency check could not start");
    ++S().started;
    // Both values are copied at the start: a status set later affects later checks, and a check
    // begun in generation 0 finds 1 after a reset and does not call done.
    const DependencyStatus status = S().status;
    const unsigned generation = S().generation.load();
    S().workers.emplace_back([status, generation, done = std::move(done)]() mutable {
        // The check itself: the answer is handed to the main thread.
        engine::Application::PostToMainThread([status, generation, done = std::move(done)] {
            if (generation == S().generation.load() && done) done(status);
        });
    });
}

int HostedApp::checksStarted() {
    std::lock_guard lock(S().mutex);
    return S().started;
}

void HostedApp::SetDependencyStatus(DependencyStatus status) {
    std::lock_guard lock(S().mutex);
    S().status = status;
}

void HostedApp::SetStartFailure(bool failing) {
    std::lock_guard lock(S().mutex);
    S().startFailure = failing;
}

void HostedApp::JoinWorkers() { S().JoinAll(); }

void HostedApp::ResetForTests() {
    // Joining comes before taking the lock below, because JoinAll locks the same non-recursive
    // mutex.
    S().JoinAll();
    S().generation.fetch_add(1);
    std::lock_guard lock(S().mutex);
    S().status = DependencyStatus::Available;
    S().startFailure = false;
    S().started = 0;
}

}  // namespace platform
