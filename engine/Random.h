#pragma once
// The engine-wide random generator and seedable generators for game code.
// One program seed (SetProgramSeed) re-seeds every generator.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/Math.h"

namespace engine {

// xorshift128: the engine generator's algorithm, also usable as an independent stream.
class RandomGenerator {
public:
    RandomGenerator() { Seed(0); }
    explicit RandomGenerator(uint32_t seed) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextUInt();
    float NextFloat01();              // [0, 1]
    float Range(float min, float max);  // both ends included
    int Range(int min, int max);        // max excluded; min when max <= min
    struct State {
        uint32_t s0, s1, s2, s3;
        bool operator==(const State&) const = default;
    };
    State state() const { return m_s; }
    void set_state(const State& s) { m_s = s; }

private:
    State m_s{};
};

class Random {
public:
    static void InitState(int seed);
    static float value();
    static float Range(float min, float max);
    static int Range(int min, int max);
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
    static RandomGenerator::State state();
    static void set_state(const RandomGenerator::State& s);
};

// The one seed of the program: generators register a re-seed hook with a stream name.
class RandomSeed {
public:
    static void SetProgramSeed(uint64_t seed);
    static uint64_t ProgramSeed();
    static bool HasProgramSeed();
    // Seed for a named stream, derived from the program seed (or the clock when none was set).
    static uint32_t StreamSeed(const std::string& stream);
    // Called now and at every SetProgramSeed.
    static void RegisterReseed(const std::string& stream, std::function<void(uint32_t)> reseed);
};

namespace Mathf {
float PerlinNoise(float x, float y);  // in [0, 1]
}

}  // namespace engine
