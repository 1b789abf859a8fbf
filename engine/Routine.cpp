/*
 * Runs coroutines in step with the frame loop. Start moves a coroutine into a pooled RoutineState
 * and resumes it; a co_await that suspends then files the record in the update, fixed or
 * end-of-frame list, or links it to the routine it waits for. The phase calls go through RunList,
 * which resumes the ready ones, and Finish or Kill frees the frame and lets a waiting routine go
 * on. Records and lists live in one shared Pool without locks; only the free lists of coroutine
 * frames are per thread.
 */
#include "engine/Routine.h"

#include <memory>

#include <sanitizer/asan_interface.h>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace engine {

namespace {
// Routine frames by size class, kept per thread. A frame ended on another thread than the one that
// made it joins that thread's list.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 16;  // up to 1 KiB; larger frames use the heap directly
struct FreeFrame {
    FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};
thread_local bool t_framesClosed = false;  // the thread's lists are gone: frames go back to the heap
struct FrameDrain {
    ~FrameDrain() {
        t_framesClosed = true;
        for (std::size_t c = 0; c < kFrameClasses; ++c)
            while (FreeFrame* f = t_freeFrames[c]) {
                t_freeFrames[c] = f->next;
                ASAN_UNPOISON_MEMORY_REGION(f, (c + 1) * kFrameGrain);
                ::operator delete(f);
            }
    }
};
thread_local FrameDrain t_frameDrain;
// Sizes 1 to 64 give class 0, 65 gives 1 and 1024 gives 15; 1025 gives 16, which is past the lists
// and goes to the heap.
std::size_t FrameClass(std::size_t size) { return size == 0 ? 0 : (size - 1) / kFrameGrain; }

struct Pool {
    // Held by pointer so that a RoutineState keeps its address when the vector grows; lists,
    // promises and waiter links store raw pointers.
    std::vector<std::unique_ptr<RoutineState>> states{};
    std::vector<uint32_t> free{};
    std::vector<RoutineState*> update{}, processing{}, fixed{}, endOfFrame{};
    Pool() { states.push_back(std::make_unique<RoutineState>()); }  // index 0 is null
};
Pool& P() {
    static Pool& p = *new Pool();
    return p;
}

RoutineState* Acquire() {
    auto& p = P();
    uint32_t idx;
    if (!p.free.empty()) {
        idx = p.free.back();
        p.free.pop_back();
    } else {
        idx = static_cast<uint32_t>(p.states.size());
        p.states.push_back(std::make_unique<RoutineState>());
    }
    RoutineState* s = p.states[idx].get();
    // The generation outlives the wipe below, otherwise a handle to an earlier routine in this
    // slot could match the new one.
    uint32_t gen = s->generation;
    *s = RoutineState{};
    s->index = idx;
    s->generation = gen;
    s->inUse = true;
    return s;
}

// Raising the generation makes handles to the ended routine resolve to null. The inUse test keeps
// a second call from putting the index in the free list twice.
void Release(RoutineState* s) {
    if (!s->inUse) return;
    s->inUse = false;
    ++s->generation;
    if (s->generation == 0) s->generation = 1;
    s->handle = {};
    s->owner = nullptr;
    P().free.push_back(s->index);
}

void Resume(RoutineState* s);

// Ends a routine that is not running: frees its frame and its record once no list holds it.
void Kill(RoutineState* s) {
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    // Unlinks from the awaited routine, whose end would otherwise reach back to this record.
    if (s->awaited) {
        s->awaited->waiter = nullptr;
        s->awaited = nullptr;
    }
    if (RoutineState* w = s->waiter) {
        // The waiting routine goes on as if this one had ended.
        s->waiter = nullptr;
        w->awaited = nullptr;
        w->wait = WaitKind::NextFrame;
        // Ready needs a later frame than this one, so the waiter resumes in a following frame, not
        // within this call.
        w->since = Time::frameCount();
        w->queued = true;
        P().update.push_back(w);
    }
    // A list still points at a queued record; RunList releases it when it gets there.
    if (!s->queued) Release(s);
}

// Reached when the body has come to its end. The waiter is resumed directly, so a chain of nested
// routines can unwind in one call.
void Finish(RoutineState* s) {
    RoutineState* waiter = s->waiter;
    s->waiter = nullptr;
    if (s->handle) {
        s->handle.destroy();
        s->handle = {};
    }
    if (!s->queued) Release(s);
    if (waiter && waiter->inUse && !waiter->stopped) {
        waiter->awaited = nullptr;
        Resume(waiter);
    }
}

void Resume(RoutineState* s) {
    s->wait = WaitKind::None;
    s->predicate = nullptr;
    // A coroutine can't be destroyed while it executes, so Stop only sets a flag when running is
    // true, and the Kill below does the work after resume returns.
    s->running = true;
    s->handle.resume();
    s->running = false;
    if (s->done) {
        Finish(s);
    } else if (s->stopped) {
        Kill(s);
    }
}

bool Ready(const RoutineState* s) {
    const auto& t = Time::state();
    // A wait spans at least one frame change: one begun in frame 10 can't end before frame 11,
    // even with zero seconds.
    if (t.frame <= s->since) return false;
    switch (s->wait) {
        case WaitKind::NextFrame: return true;
        // Sums of frame deltas drift in the last bits: allow for it.
        case WaitKind::Seconds: return t.time >= s->target - 1e-7;
        case WaitKind::RealSeconds: return t.realtime >= s->target - 1e-7;
        case WaitKind::Until: return (*s->predicate)();
        case WaitKind::While: return !(*s->predicate)();
        default: return false;
    }
}

// Runs the routines of one list whose wait is over; the rest go back to it.
template <class IsReady>
void RunList(std::vector<RoutineState*>& live, IsReady ready) {
    auto& p = P();
    // Works on a separate batch: routines that wait again while it runs are added to live and
    // don't run twice in this pass.
    std::vector<RoutineState*> batch;
    batch.swap(p.processing);
    batch.swap(live);  // live is now empty (with the old processing capacity)
    for (RoutineState* s : batch) {
        // Stopped records stay listed until now. Their queued flag has to drop first, or Kill
        // would not release them.
        if (s->stopped || !s->inUse) {
            s->queued = false;
            Kill(s);
            continue;
        }
        if (ready(s)) {
            s->queued = false;
            Resume(s);
        } else {
            live.push_back(s);
        }
    }
    batch.clear();
    p.processing.swap(batch);
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses || t_framesClosed) return ::operator new(size);
    void* frame = t_freeFrames[c];
    if (frame) {
        t_freeFrames[c] = t_freeFrames[c]->next;
    } else {
        (void)&t_frameDrain;  // drains this thread's lists when it ends
        frame = ::operator new((c + 1) * kFrameGrain);
    }
    // The sanitizer sees the frame's own size: the rest of its block reads as unusable.
    ASAN_UNPOISON_MEMORY_REGION(frame, size);
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(frame) + size, (c + 1) * kFrameGrain - size);
    return frame;
}

// The size picks the same class as operator new did, so the block joins a list of equally large
// blocks. Poisoning all but the link lets the sanitizer report use of an ended frame.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t c = FrameClass(size);
    if (c >= kFrameClasses || t_framesClosed) {
        ::operator delete(frame);
        return;
    }
    ASAN_UNPOISON_MEMORY_REGION(frame, sizeof(FreeFrame));
    auto* f = static_cast<FreeFrame*>(frame);
    f->next = t_freeFrames[c];
    t_freeFrames[c] = f;
    ASAN_POISON_MEMORY_REGION(static_cast<char*>(frame) + sizeof(FreeFrame), (c + 1) * kFrameGrain - sizeof(FreeFrame));
}

// After this returns the coroutine goes on to its final suspend, so a routine that throws counts
// as done and its waiter continues.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Debug::LogException(std::string("routine failed: ") + e.what());
    } catch (...) {
        Debug::LogException("routine failed");
    }
}

Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSeconds w) {
    return {state, WaitKind::Seconds, Time::timeAsDouble() + w.seconds};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(WaitForSecondsRealtime w) {
    return {state, WaitKind::RealSeconds, Time::realtimeSinceStartupAsDouble() + w.seconds};
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(RoutineHandle h) {
    Awaiter a{state, WaitKind::Routine};
    a.child = h.IsRunning() ? h.state() : nullptr;
    return a;
}
Routine::promise_type::Awaiter Routine::promise_type::await_transform(Routine r) {
    // Start runs the child up to its first wait. If it ends there, the handle no longer resolves,
    // child is null and the parent goes on without suspending.
    RoutineHandle h = RoutineScheduler::Start(std::move(r), state ? state->owner : nullptr);
    return await_transform(h);
}

bool Routine::promise_type::Awaiter::await_ready() const noexcept {
    if (kind == WaitKind::Routine) return child == nullptr || child->done || child->stopped || !child->inUse;
    return state == nullptr;
}

void Routine::promise_type::Awaiter::await_suspend(std::coroutine_handle<>) noexcept {
    auto& p = P();
    RoutineState* s = state;
    s->wait = kind;
    s->target = target;
    // Points into the awaiter, which lives in the suspended coroutine's frame; Resume clears the
    // pointer before the coroutine continues.
    s->predicate = predicate ? &predicate : nullptr;
    switch (kind) {
        case WaitKind::Routine:
            s->awaited = child;
            child->waiter = s;
            return;
        case WaitKind::Fixed:
            s->since = Time::fixedStepCount();
            s->queued = true;
            p.fixed.push_back(s);
            return;
        case WaitKind::EndOfFrame:
            s->since = Time::frameCount();
            s->queued = true;
            p.endOfFrame.push_back(s);
            return;
        case WaitKind::Until:
        case WaitKind::While:
            if (!s->predicate) s->wait = WaitKind::NextFrame;
            [[fallthrough]];
        default:
            s->since = Time::frameCount();
            s->queued = true;
            p.update.push_back(s);
            return;
    }
}

RoutineState* RoutineHandle::state() const {
    auto& p = P();
    if (m_index == 0 || m_index >= p.states.size()) return nullptr;
    RoutineState* s = p.states[m_index].get();
    // A handle made with generation 1 stops matching once Release has raised the record to 2, even
    // if the slot is used again.
    return (s->inUse && s->generation == m_generation) ? s : nullptr;
}

bool RoutineHandle::IsRunning() const {
    RoutineState* s = state();
    return s && !s->done && !s->stopped;
}

RoutineHandle RoutineScheduler::Start(Routine routine, MonoBehaviour* owner) {
    auto h = routine.release();
    if (!h) return {};
    RoutineState* s = Acquire();
    s->handle = h;
    s->owner = owner;
    // Set before the first resume, because co_await reads the record from the promise. The handle
    // is also built before it, since the routine may end inside Resume and its record be released.
    h.promise().state = s;
    RoutineHandle handle(s->index, s->generation);
    if (owner) owner->TrackRoutine(handle);
    Resume(s);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle h) {
    RoutineState* s = h.state();
    if (!s || s->stopped || s->done) return;
    s->stopped = true;
    s->owner = nullptr;
    if (!s->running) Kill(s);
}

void RoutineScheduler::ResumeUpdatePhase() { RunList(P().update, Ready); }

void RoutineScheduler::ResumeFixedPhase() {
    const int64_t step = Time::fixedStepCount();
    RunList(P().fixed, [step](const RoutineState* s) { return step > s->since; });
}

void RoutineScheduler::ResumeEndOfFrame() {
    RunList(P().endOfFrame, [](const RoutineState*) { return true; });
}

size_t RoutineScheduler::ActiveCount() {
    size_t n = 0;
    for (auto& s : P().states) n += s->inUse && !s->stopped && !s->done;
    return n;
}

void RoutineScheduler::Reset() {
    auto& p = P();
    for (auto& s : p.states) {
        if (s->inUse && s->handle && !s->running) s->handle.destroy();
        s->handle = {};
        if (s->inUse) {
            s->inUse = false;
            ++s->generation;
        }
    }
    p.free.clear();
    // Index 0 stays out as the null record. Filled from high to low, so Acquire, which takes from
    // the back, hands out 1 first.
    for (uint32_t i = static_cast<uint32_t>(p.states.size()) - 1; i > 0; --i) p.free.push_back(i);
    p.update.clear();
    p.fixed.clear();
    p.endOfFrame.clear();
    p.processing.clear();
}

}  // namespace engine
