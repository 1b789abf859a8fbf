#pragma once
// Timed routines on C++20 coroutines. A routine is owned by a behaviour (or by
// the global host), runs at once up to its first wait when started, and is
// resumed by the frame loop when its wait is over.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

class MonoBehaviour;
struct RoutineState;

// Identifies a started routine; reads as not running once it ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    RoutineHandle(uint32_t index, uint32_t generation) : m_index(index), m_generation(generation) {}
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    bool operator==(const RoutineHandle&) const = default;
    uint32_t index() const { return m_index; }
    uint32_t generation() const { return m_generation; }
    RoutineState* state() const;

private:
    uint32_t m_index = 0;
    uint32_t m_generation = 0;
};

// Waits a routine may co_await.
struct NextFrame {};
struct WaitForSeconds {
    float seconds;
    explicit WaitForSeconds(float s) : seconds(s) {}
};
struct WaitForSecondsRealtime {
    float seconds;
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
};
struct WaitUntil {
    std::function<bool()> predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitWhile {
    std::function<bool()> predicate;
    explicit WaitWhile(std::function<bool()> p) : predicate(std::move(p)) {}
};
struct WaitForFixedUpdate {};
struct WaitForEndOfFrame {};

enum class WaitKind : uint8_t { None, NextFrame, Seconds, RealSeconds, Until, While, Fixed, EndOfFrame, Routine };

class Routine;

struct RoutineState {
    std::coroutine_handle<> handle;
    MonoBehaviour* owner = nullptr;  // cleared when the owner stops its routines
    uint32_t index = 0;
    uint32_t generation = 1;
    WaitKind wait = WaitKind::None;
    double target = 0;
    int64_t since = 0;  // frame (or fixed step) the wait began
    const std::function<bool()>* predicate = nullptr;
    RoutineState* waiter = nullptr;  // routine waiting for this one
    RoutineState* awaited = nullptr;  // routine this one waits for
    bool inUse = false;
    bool running = false;
    bool done = false;
    bool stopped = false;
    bool queued = false;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;

        // Frames come from per-thread free lists by size: a routine started every frame (an effect's
        // play) takes the frame of one that ended instead of the heap.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            void await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().state) h.promise().state->done = true;
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();

        struct Awaiter {
            Awaiter(RoutineState* s, WaitKind k, double t = 0, std::function<bool()> p = {})
                : state(s), kind(k), target(t), predicate(std::move(p)) {}
            RoutineState* state;
            WaitKind kind;
            double target = 0;
            std::function<bool()> predicate;
            RoutineState* child = nullptr;
            bool await_ready() const noexcept;
            void await_suspend(std::coroutine_handle<>) noexcept;
            void await_resume() const noexcept {}
        };
        Awaiter await_transform(NextFrame) { return {state, WaitKind::NextFrame}; }
        Awaiter await_transform(WaitForSeconds w);
        Awaiter await_transform(WaitForSecondsRealtime w);
        Awaiter await_transform(WaitUntil w) { return {state, WaitKind::Until, 0, std::move(w.predicate)}; }
        Awaiter await_transform(WaitWhile w) { return {state, WaitKind::While, 0, std::move(w.predicate)}; }
        Awaiter await_transform(WaitForFixedUpdate) { return {state, WaitKind::Fixed}; }
        Awaiter await_transform(WaitForEndOfFrame) { return {state, WaitKind::EndOfFrame}; }
        Awaiter await_transform(RoutineHandle h);
        // Starts a nested routine under the same owner and waits for it.
        Awaiter await_transform(Routine r);
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : m_handle(std::exchange(o.m_handle, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (m_handle) m_handle.destroy();
            m_handle = std::exchange(o.m_handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (m_handle) m_handle.destroy();
    }
    std::coroutine_handle<promise_type> release() { return std::exchange(m_handle, {}); }
    bool valid() const { return static_cast<bool>(m_handle); }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : m_handle(h) {}
    std::coroutine_handle<promise_type> m_handle;
};

// The frame loop's side of routines.
class RoutineScheduler {
public:
    // Takes the routine, runs it up to its first wait. owner may be null (host routines).
    static RoutineHandle Start(Routine routine, MonoBehaviour* owner);
    static void Stop(RoutineHandle h);
    static void ResumeUpdatePhase();
    static void ResumeFixedPhase();
    static void ResumeEndOfFrame();
    static size_t ActiveCount();
    static void Reset();
};

}  // namespace engine
