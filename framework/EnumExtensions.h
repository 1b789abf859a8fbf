#pragma once
// Flag tests on enumerations and integers.
#include <cstdint>
#include <type_traits>

namespace QMX {

class EnumExtensions {
public:
    // True when every bit of the flag is set in the value (a zero flag is always set).
    template <class E>
    static bool EnumHasFlag(E value, E flag) {
        const int64_t v = ToInt64(value), f = ToInt64(flag);
        return (v & f) == f;
    }

private:
    template <class E>
    static int64_t ToInt64(E e) {
        if constexpr (std::is_enum_v<E>) return static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(e));
        else return static_cast<int64_t>(e);
    }
};

}  // namespace QMX
