#pragma once
// The game's remote-configuration helper: fetches and applies the remote values
// and reads the A/B test group.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Routine.h"

class FirebaseManager {
public:
    // Completes once, on the main thread.
    template <class T>
    class Completion {
    public:
        Completion() : state(std::make_shared<State>()) {}
        bool IsCompleted() const { return state->result.has_value(); }
        const T& Result() const { return *state->result; }
        void Complete(T value) const {
            if (state->result) return;
            state->result = std::move(value);
            for (auto& f : state->continuations) f(*state->result);
            state->continuations.clear();
        }
        // Runs at once when already completed.
        void OnCompleted(std::function<void(const T&)> f) const {
            if (state->result) f(*state->result);
            else state->continuations.push_back(std::move(f));
        }

    private:
        struct State {
            std::optional<T> result;
            std::vector<std::function<void(const T&)>> continuations;
        };
        std::shared_ptr<State> state;
    };

    // Starts the hosted app when needed, fetches, applies every asset; completes
    // with the group ("default_default" without one).
    static Completion<std::string> Initialize();
    // Completes with whether the fetch completed.
    static Completion<bool> FetchRemoteConfig();

private:
    static engine::Routine RunInitialize(Completion<std::string> done);
};
