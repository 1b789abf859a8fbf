#pragma once
// Random draws for game code. Every uniform draw re-seeds the engine's
// generator from m_random, so the engine's later values follow m_random.
#include "engine/Math.h"
#include "engine/Random.h"

namespace engine {
class NavMeshAgent;
}

class RandomUtils {
public:
    // Seeded from the program's one seed (stream "RandomUtils").
    static engine::RandomGenerator m_random;

    // In [min, max], both ends included.
    static float Range(float min, float max);
    // In [min, max), max excluded; min when max <= min.
    static int Range(int min, int max);
    static float RandomGaussian(float mu, float sigma);
    // In [a, b] with mode c.
    static float NextTriangular(float a, float b, float c);
    // A point in the box of full size `box` around centre.
    static engine::Vector3 GetPositionInBox(const engine::Vector3& centre, const engine::Vector3& box);
    // A point in the horizontal disc around position.
    static engine::Vector3 GetPositionInCircle(const engine::Vector3& position, float radius);
    // False when the agent is off the mesh; else whether its path to destination is complete.
    static bool IsPathComplete(const engine::NavMeshAgent* agent, const engine::Vector3& destination);
    // The mesh point within 1 unit of position, else position itself.
    static engine::Vector3 GetClosestPointOnNavMesh(const engine::Vector3& position);
};
