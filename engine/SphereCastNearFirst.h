#pragma once
// A sphere cast whose first hit is usually near a known point (the character it looks at): the sweep
// that far is tried first and the whole one only when it meets nothing, so what lies beyond is not
// tested. The hit is the one the whole sweep would give: both meet the same things along the first part.
#include <cstdint>

#include "engine/Physics.h"

namespace engine {

inline bool SphereCastNearFirst(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                                float likelyWithin, float maxDistance, uint32_t layerMask, QueryTriggerInteraction q) {
    if (likelyWithin < maxDistance && Physics::SphereCast(origin, radius, direction, hit, likelyWithin, layerMask, q))
        return true;
    return Physics::SphereCast(origin, radius, direction, hit, maxDistance, layerMask, q);
}

}  // namespace engine
