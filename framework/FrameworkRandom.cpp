#include "framework/FrameworkRandom.h"

#include "engine/Random.h"

namespace QMX {

std::mt19937& FrameworkRandom::Generator() {
    static std::mt19937 generator;
    static const bool registered = [] {
        engine::RandomSeed::RegisterReseed(STREAM, [](uint32_t seed) { generator.seed(seed); });
        return true;
    }();
    (void)registered;
    return generator;
}

void FrameworkRandom::Seed(uint32_t seed) { Generator().seed(seed); }

}  // namespace QMX
