#pragma once
// The generator behind the framework's random draws: a stream of the
// program's one seed, re-seeded whenever that seed is set.
#include <cstdint>
#include <random>

namespace QMX {

class FrameworkRandom {
public:
    static constexpr const char* STREAM = "QMX.FrameworkRandom";
    static std::mt19937& Generator();
    static void Seed(uint32_t seed);
};

}  // namespace QMX
