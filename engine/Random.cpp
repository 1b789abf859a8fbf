/*
 * Produces random numbers from a small shift-and-xor state, shapes them into ranges, directions
 * and rotations, and derives seeds for named streams. The static Random calls share one generator,
 * so each draw shifts the sequence for every other caller. Setting the program seed restarts that
 * generator and runs the registered hooks. Perlin noise uses its own fixed-seed table and is not
 * affected by any of this.
 */
#include "engine/Random.h"

#include <chrono>
#include <vector>

namespace engine {

void RandomGenerator::Seed(uint32_t seed) {
    // Same seeding step as the engine's generator: a linear recurrence fills the state.
    m_s.s0 = seed;
    // Adding 1 keeps the state from being all zeros, which the generator could never leave: seed 0
    // gives s0 = 0 but s1 = 1.
    m_s.s1 = m_s.s0 * 1812433253u + 1u;
    m_s.s2 = m_s.s1 * 1812433253u + 1u;
    m_s.s3 = m_s.s2 * 1812433253u + 1u;
}

uint32_t RandomGenerator::NextUInt() {
    uint32_t t = m_s.s0 ^ (m_s.s0 << 11);
    m_s.s0 = m_s.s1;
    m_s.s1 = m_s.s2;
    m_s.s2 = m_s.s3;
    m_s.s3 = m_s.s3 ^ (m_s.s3 >> 19) ^ t ^ (t >> 8);
    return m_s.s3;
}

// The low 23 bits are divided by their largest value, so both 0 and 1 can come out.
float RandomGenerator::NextFloat01() { return static_cast<float>(NextUInt() & 0x7FFFFFu) / 8388607.f; }

float RandomGenerator::Range(float min, float max) {
    float t = NextFloat01();
    return min + (max - min) * t;
}

int RandomGenerator::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can exceed an int. For Range(-2, 3) the span is 5, the
    // remainder is 0 to 4 and the result -2 to 2.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(NextUInt() % span));
}

namespace {
RandomGenerator& G() {
    static RandomGenerator g(RandomSeed::StreamSeed("engine"));
    return g;
}
struct SeedState {
    bool has = false;
    uint64_t seed = 0;
    uint64_t clockSeed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    std::vector<std::pair<std::string, std::function<void(uint32_t)>>> hooks;
};
SeedState& SS() {
    // Never destroyed, so code running during static destruction can still ask for seeds.
    static SeedState& s = *new SeedState();
    return s;
}
uint32_t Mix(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    x ^= x >> 31;
    return static_cast<uint32_t>(x ^ (x >> 32));
}
}  // namespace

void Random::InitState(int seed) { G().Seed(static_cast<uint32_t>(seed)); }
float Random::value() { return G().NextFloat01(); }
float Random::Range(float min, float max) { return G().Range(min, max); }
int Random::Range(int min, int max) { return G().Range(min, max); }
Vector2 Random::insideUnitCircle() {
    float a = G().Range(0.f, 2.f * Mathf::PI);
    // The square root spreads points evenly by area; a plain draw would crowd them at the centre.
    // A draw of 0.25 gives radius 0.5, which encloses a quarter of the disc.
    float r = std::sqrt(G().NextFloat01());
    return {std::cos(a) * r, std::sin(a) * r};
}
Vector3 Random::onUnitSphere() {
    float z = G().Range(-1.f, 1.f);
    float a = G().Range(0.f, 2.f * Mathf::PI);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return {std::cos(a) * r, std::sin(a) * r, z};
}
Vector3 Random::insideUnitSphere() { return onUnitSphere() * std::cbrt(G().NextFloat01()); }
Quaternion Random::rotation() {
    return Quat::Euler(G().Range(0.f, 360.f), G().Range(0.f, 360.f), G().Range(0.f, 360.f));
}
RandomGenerator::State Random::state() { return G().state(); }
void Random::set_state(const RandomGenerator::State& s) { G().set_state(s); }

void RandomSeed::SetProgramSeed(uint64_t seed) {
    auto& s = SS();
    // Both fields are set before any StreamSeed call, which reads them. Hooks must not register
    // further streams, as that would grow the vector being walked.
    s.has = true;
    s.seed = seed;
    G().Seed(StreamSeed("engine"));
    for (auto& [stream, hook] : s.hooks) hook(StreamSeed(stream));
}
uint64_t RandomSeed::ProgramSeed() { return SS().has ? SS().seed : SS().clockSeed; }
bool RandomSeed::HasProgramSeed() { return SS().has; }

uint32_t RandomSeed::StreamSeed(const std::string& stream) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : stream) h = (h ^ c) * 1099511628211ull;
    return Mix(ProgramSeed() ^ h);
}

void RandomSeed::RegisterReseed(const std::string& stream, std::function<void(uint32_t)> reseed) {
    reseed(StreamSeed(stream));
    SS().hooks.emplace_back(stream, std::move(reseed));
}

namespace Mathf {
namespace {
const int* Permutation() {
    static int p[512];
    static bool init = false;
    if (!init) {
        // Fixed table so noise is the same on every run.
        RandomGenerator g(12345u);
        int base[256];
        for (int i = 0; i < 256; ++i) base[i] = i;
        for (int i = 255; i > 0; --i) std::swap(base[i], base[g.Range(0, i + 1)]);
        // The second half repeats the first, so sums up to 255 + 255 + 1 = 511 index the table
        // without another wrap.
        for (int i = 0; i < 512; ++i) p[i] = base[i & 255];
        init = true;
    }
    return p;
}
float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
float Grad(int hash, float x, float y) {
    int h = hash & 7;
    float u = h < 4 ? x : y, v = h < 4 ? y : x;
    return ((h & 1) ? -u : u) + ((h & 2) ? -2.f * v : 2.f * v);
}
}  // namespace

float PerlinNoise(float x, float y) {
    const int* p = Permutation();
    // The mask also wraps negative cells: floor(-0.5) is -1, which becomes 255. The pattern
    // therefore repeats every 256 units.
    int xi = static_cast<int>(std::floor(x)) & 255, yi = static_cast<int>(std::floor(y)) & 255;
    float xf = x - std::floor(x), yf = y - std::floor(y);
    float u = Fade(xf), v = Fade(yf);
    int aa = p[p[xi] + yi], ab = p[p[xi] + yi + 1], ba = p[p[xi + 1] + yi], bb = p[p[xi + 1] + yi + 1];
    float x1 = LerpUnclamped(Grad(aa, xf, yf), Grad(ba, xf - 1, yf), u);
    float x2 = LerpUnclamped(Grad(ab, xf, yf - 1), Grad(bb, xf - 1, yf - 1), u);
    float n = LerpUnclamped(x1, x2, v);  // about [-2, 2]
    return Clamp01(n * 0.25f + 0.5f);
}
}  // namespace Mathf

}  // namespace engine
