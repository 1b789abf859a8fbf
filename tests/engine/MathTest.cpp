/*
 * Checks that Euler angles survive a quaternion round trip.
 */
#include <gtest/gtest.h>
#include "engine/Math.h"
using namespace engine;
// Angles below 90 degrees keep the recovered triple unique.
TEST(Math, EulerRoundTrip) {
    Vector3 e = Quat::EulerAngles(Quat::Euler(30, 45, 10));
    EXPECT_NEAR(e.x, 30, 1e-3); EXPECT_NEAR(e.y, 45, 1e-3); EXPECT_NEAR(e.z, 10, 1e-3);
}
