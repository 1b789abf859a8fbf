/*
 * Checks curve values against results worked out by hand, both between keys and outside them, and
 * that keys end up in time order however they arrive.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/AnimationCurve.h"

using namespace engine;

TEST(AnimationCurve, HitsItsKeysAndFollowsHermiteTangentsBetweenThem) {
    // k0 (0, 0, out 2), k1 (2, 1, in -1): at s = 0.5, h00 = h01 = 0.5, h10 = 0.125, h11 = -0.125,
    // so 0.125 * 2 * 2 + 0.5 * 1 + (-0.125) * 2 * (-1) = 1.25.
    AnimationCurve c({Keyframe(0, 0, 0, 2), Keyframe(2, 1, -1, 0)});
    EXPECT_FLOAT_EQ(c.Evaluate(0), 0.f);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 1.f);
    EXPECT_FLOAT_EQ(c.Evaluate(1), 1.25f);
    // Measures the slope over a tiny step just inside each end, which should match that key's
    // tangent: 2 leaving the first, -1 entering the last.
    const float h = 1e-3f;
    EXPECT_NEAR((c.Evaluate(h) - c.Evaluate(0)) / h, 2.f, 1e-2);
    EXPECT_NEAR((c.Evaluate(2) - c.Evaluate(2 - h)) / h, -1.f, 1e-2);
}

TEST(AnimationCurve, ClampsAtBothEndsAndHandlesDegenerateCurves) {
    // The line rises 5 per unit of time, giving 15 at time 2; outside the keys the nearest end
    // value holds.
    AnimationCurve c = AnimationCurve::Linear(1, 10, 3, 20);
    EXPECT_FLOAT_EQ(c.Evaluate(-5), 10.f);
    EXPECT_FLOAT_EQ(c.Evaluate(2), 15.f);
    EXPECT_FLOAT_EQ(c.Evaluate(9), 20.f);
    EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(0.5f), 0.f);
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(0.5f, 3)}).Evaluate(7), 3.f);
    // Zero tangents: smooth step 0.15625 at a quarter.
    EXPECT_FLOAT_EQ(AnimationCurve::EaseInOut(0, 0, 1, 1).Evaluate(0.25f), 0.15625f);
    // An infinite tangent holds the left key's value across the segment.
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FLOAT_EQ(AnimationCurve({Keyframe(0, 1, 0, inf), Keyframe(1, 5)}).Evaluate(0.9f), 1.f);
}

TEST(AnimationCurve, KeysStayInTimeOrderWhenAddedOrLoaded) {
    AnimationCurve c;
    EXPECT_EQ(c.AddKey(1, 1), 0);
    // AddKey returns the key's sorted position, so the earlier key also gets 0 and moves the first
    // to index 1.
    EXPECT_EQ(c.AddKey(0, 0), 0);
    EXPECT_EQ(c.AddKey(1, 9), -1);  // a key already sits there
    EXPECT_FLOAT_EQ(c[1].value, 1.f);

    AnimationCurve loaded;
    std::string error;
    ASSERT_TRUE(JsonUtility::FromJson(
        R"({"keys": [{"time": 1, "value": 2}, {"time": 0, "value": 0, "outTangent": 0}]})", loaded, &error))
        << error;
    ASSERT_EQ(loaded.length(), 2);
    EXPECT_FLOAT_EQ(loaded[0].time, 0.f);
    // With flat tangents the middle lies halfway between 0 and 2.
    EXPECT_FLOAT_EQ(loaded.Evaluate(0.5f), 1.f);
}
