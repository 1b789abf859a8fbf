/*
 * Draws random numbers in several distributions, picks random positions and answers two
 * navigation-mesh queries. Both Range overloads first reseed the engine's generator from m_random;
 * the Gaussian, triangular and circle draws read the engine's generator as it stands. The order
 * and number of draws therefore decide all later values.
 */
#include "foundation/RandomUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Navigation.h"
#include "engine/Player.h"

engine::RandomGenerator RandomUtils::m_random;

namespace {
void ReseedEngine() { engine::Random::InitState(static_cast<int>(RandomUtils::m_random.NextUInt())); }

const bool kSeeded = [] {
    engine::RandomSeed::RegisterReseed("RandomUtils", [](uint32_t seed) { RandomUtils::m_random.Seed(seed); });
    engine::EngineReset::Register("RandomUtils", [] {
        RandomUtils::m_random.Seed(engine::RandomSeed::StreamSeed("RandomUtils"));
    });
    return true;
}();
}  // namespace

float RandomUtils::Range(float min, float max) {
    ReseedEngine();
    return engine::Random::Range(min, max);
}

int RandomUtils::Range(int min, int max) {
    // The result comes from m_random, yet the reseed still matters: removing it would shift
    // m_random's sequence and the engine's later values.
    ReseedEngine();
    return m_random.Range(min, max);
}

float RandomUtils::RandomGaussian(float mu, float sigma) {
    // u1 of 0 would take the logarithm of 0.
    const float u1 = std::max(engine::Random::value(), std::numeric_limits<float>::min());
    // Box-Muller transform: u1 sets the distance from the mean and u2 the angle. With u1 about
    // 0.135, u2 0.25, mu 10 and sigma 3, the root is 2 and the sine 1, giving 16.
    const float u2 = engine::Random::value();
    return std::sqrt(-2.f * std::log(u1)) * std::sin(6.2831855f * u2) * sigma + mu;
}

float RandomUtils::NextTriangular(float a, float b, float c) {
    const float u = engine::Random::value();
    // Equal bounds leave one possible value.
    if (b == a) return a;
    // Inverts the triangular distribution on either side of its mode. For a 0, b 10, c 4 the split
    // is at 0.4: u 0.1 gives the root of 4, so 2; u 0.85 gives 10 minus the root of 9, so 7.
    if (u < (c - a) / (b - a)) return a + std::sqrt((c - a) * (b - a) * u);
    return b - std::sqrt((b - c) * (b - a) * (1.f - u));
}

engine::Vector3 RandomUtils::GetPositionInBox(const engine::Vector3& centre, const engine::Vector3& box) {
    // Each axis is drawn over twice its extent and halved at the end: a size of 4 gives -4 to 4,
    // then -2 to 2.
    const float x = Range(-box.x, box.x);
    const float y = Range(-box.y, box.y);
    const float z = Range(-box.z, box.z);
    return centre + 0.5f * engine::Vector3(x, y, z);
}

engine::Vector3 RandomUtils::GetPositionInCircle(const engine::Vector3& position, float radius) {
    const engine::Vector2 p = engine::Random::insideUnitCircle() * radius;
    // The disc's second coordinate goes to z, which keeps the height unchanged.
    return {position.x + p.x, position.y, position.z + p.y};
}

bool RandomUtils::IsPathComplete(const engine::NavMeshAgent* agent, const engine::Vector3& destination) {
    if (!agent || !agent->isOnNavMesh()) return false;
    engine::NavMeshPath path;
    agent->CalculatePath(destination, path);
    return path.status == engine::NavMeshPathStatus::PathComplete;
}

engine::Vector3 RandomUtils::GetClosestPointOnNavMesh(const engine::Vector3& position) {
    engine::NavMeshHit hit;
    const bool found = engine::NavMesh::SamplePosition(position, hit, 1.f, engine::NavMesh::AllAreas);
    if (!found || hit.distance > 100.f) return position;
    return hit.position;
}
