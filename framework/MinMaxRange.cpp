/*
 * Draws random values from a range and prints its bounds, using the shared FrameworkRandom
 * generator, so a draw advances that common sequence. The draws sort the bounds first, so 5 to 2
 * works like 2 to 5; the texts keep the stored order.
 */
#include "framework/MinMaxRange.h"

#include <algorithm>
#include <cstdint>
#include <random>

#include "framework/FrameworkRandom.h"
#include "framework/NumberText.h"

namespace QMX {

float MinMaxFloat::GetRandomValue() const {
    const float lo = std::min(min, max), hi = std::max(min, max);
    // A uniform draw in [0, 1] inclusive of both ends.
    const double t = static_cast<double>(FrameworkRandom::Generator()()) / static_cast<double>(std::mt19937::max());
    // Narrowing the double back to float can round past a bound, which the clamp undoes.
    return std::clamp(static_cast<float>(lo + (static_cast<double>(hi) - lo) * t), lo, hi);
}

int MinMaxInt::GetRandomValue() const {
    std::uniform_int_distribution<int64_t> draw(std::min(min, max), std::max(min, max));
    return static_cast<int>(draw(FrameworkRandom::Generator()));
}

std::string MinMaxFloat::ToString() const {
    return "Min: " + NumberText::Fixed(min, 2) + "; Max: " + NumberText::Fixed(max, 2) + ";";
}

std::string MinMaxInt::ToString() const {
    return "Min: " + std::to_string(min) + "; Max: " + std::to_string(max) + ";";
}

}  // namespace QMX
