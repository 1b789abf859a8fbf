/*
 * Holds one process-wide generator, randomly seeded on first use; Seed restarts it on a repeatable
 * sequence.
 */
#include "framework/FrameworkRandom.h"

namespace QMX {

std::mt19937& FrameworkRandom::Generator() {
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

void FrameworkRandom::Seed(uint32_t seed) { Generator().seed(seed); }

}  // namespace QMX
