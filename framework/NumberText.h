#pragma once
// Number texts in the invariant culture: shortest round-trip and fixed decimals.
#include <string>

namespace QMX::NumberText {

// Shortest text that reads back as the same value. Plain digits unless the
// decimal exponent is below -5 or beyond the digit count (at least 15 for a
// double, 7 for a float), then "d.dddE+xx". Non-finite values give
// "NaN", "Infinity", "-Infinity".
std::string RoundTrip(double value);
std::string RoundTrip(float value);

// The value with exactly `decimals` digits after the point (the pattern
// "0.00" for two), rounded half away from zero after first keeping the
// type's significant digits (15 for a double, 7 for a float).
std::string Fixed(double value, int decimals);
std::string Fixed(float value, int decimals);

}  // namespace QMX::NumberText
