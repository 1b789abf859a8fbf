#pragma once
// The seedable generator behind the framework's random draws.
#include <cstdint>
#include <random>

namespace QMX {

class FrameworkRandom {
public:
    static std::mt19937& Generator();
    static void Seed(uint32_t seed);
};

}  // namespace QMX
