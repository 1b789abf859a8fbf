#pragma once
// Null-safe raising of callbacks and events.
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/Event.h"
#include "framework/QLogPrefix.h"

namespace QMX {

class ActionExtensionMethods {
public:
    static inline const QLogPrefix logPrefix{"Invocation"};

    // Calls the callback when it is set; a function's result, or the type's default when it is missing.
    template <class R, class... Params, class... Args>
    static R Dispatch(const std::function<R(Params...)>& callback, Args&&... args) {
        if constexpr (std::is_void_v<R>) {
            if (callback) callback(std::forward<Args>(args)...);
        } else {
            if (!callback) return R{};
            return callback(std::forward<Args>(args)...);
        }
    }

    template <class... Params, class... Args>
    static void Dispatch(engine::Event<Params...>& event, Args&&... args) {
        event.Invoke(std::forward<Args>(args)...);
    }
};

}  // namespace QMX
