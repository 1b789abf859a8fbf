/*
 * Drives small scene components for a fixed number of frames and checks what they did to
 * transforms, materials, meshes, shader globals and animation clips. A test builds an object, sets
 * the component's fields, steps the player and reads the result. Expected values rest on 60 frames
 * making one second of game time, so 30 frames stand for 0.5 s.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/Animation.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "foundation/CurveOffset.h"
#include "foundation/SceneBehaviours.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class SceneBehavioursTest : public testsupport::EngineTest {};

float Yaw(const Transform* t) { return t->eulerAngles().y; }

TEST_F(SceneBehavioursTest, RotateTurnsOnGameTimeAboutItsOwnAxes) {
    GameObject* g = GameObject::Create("Fan");
    g->transform()->set_eulerAngles({0.f, 0.f, 90.f});
    g->AddComponent<Rotate>()->RotateSpeed = {0.f, 90.f, 0.f};
    // Sixty frames are one second, so 90 degrees per second gives the quarter turn checked below.
    Player::RunFrames(60);
    // A quarter turn about its own up axis, which the roll has laid along world -x: that axis stays.
    EXPECT_NEAR(Vec3::Distance(g->transform()->up(), {-1.f, 0.f, 0.f}), 0.f, 1e-3f);
    EXPECT_NEAR(Vec3::Angle(g->transform()->forward(), Vec3::forward), 90.f, 0.5f);
    const Quaternion before = g->transform()->rotation();
    // At time scale 0 another sixty frames must leave the rotation as it was, which shows the turn
    // follows game time.
    Time::SetTimeScale(0.f);
    Player::RunFrames(60);
    EXPECT_LT(Quat::Angle(before, g->transform()->rotation()), 1e-3f);
    Time::SetTimeScale(1.f);
}

TEST_F(SceneBehavioursTest, RandomScaleRotationWithEqualBoundsAppliesThemExactly) {
    GameObject* g = GameObject::Create("Rock");
    // The object stays inactive until its bounds are set, because the component applies them on
    // activation; no frame is stepped before the checks.
    g->SetActive(false);
    auto* r = g->AddComponent<RandomScaleRotation>();
    // Equal minimum and maximum take the chance out of the result, so exact values can be
    // expected.
    r->minPosition = r->maxPosition = {1.f, 2.f, 3.f};
    r->minRotation = r->maxRotation = {0.f, 45.f, 0.f};
    r->minScale = r->maxScale = {2.f, 3.f, 4.f};
    g->SetActive(true);
    EXPECT_NEAR(Vec3::Distance(g->transform()->position(), {1.f, 2.f, 3.f}), 0.f, 1e-5f);
    EXPECT_NEAR(Yaw(g->transform()), 45.f, 1e-3f);
    EXPECT_EQ(g->transform()->localScale(), Vector3(2.f, 3.f, 4.f));
}

TEST_F(SceneBehavioursTest, AnimateMultiTextureWrapsEachSecondAndResetsWhenDisabled) {
    auto material = std::make_unique<Material>();
    material->set_mainTextureOffset({0.f, 0.f});
    auto* a = GameObject::Create("Water")->AddComponent<AnimateMultiTexture>();
    a->targetMaterial = material.get();
    Player::RunFrames(30);
    EXPECT_NEAR(material->mainTextureOffset().y, 0.5f, 1e-3f);
    // 30 + 36 = 66 frames are 1.1 s, and the offset wraps at 1, leaving 0.1.
    Player::RunFrames(36);
    EXPECT_NEAR(material->mainTextureOffset().y, 0.1f, 1e-3f);
    // Disabling must put the offset back to zero at once, since the material is an object of its
    // own that other users could share.
    a->set_enabled(false);
    EXPECT_EQ(material->mainTextureOffset(), Vector2(0.f, 0.f));
    // A texture the material does not have is left alone.
    EXPECT_FALSE(material->HasTexture("_DetailTex"));
}

TEST_F(SceneBehavioursTest, ApplyVertexColorCopiesMeshesOnlyWhenItsColourChanges) {
    // One mesh has vertex colours and the other has none, so the test covers both repainting and
    // leaving a mesh without colours as it is.
    auto coloured = std::make_unique<Mesh>(), plain = std::make_unique<Mesh>();
    coloured->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    coloured->set_colors({Color::white(), Color::white(), Color::white()});
    plain->set_vertices({{0, 0, 0}});
    GameObject* root = GameObject::Create("Prop");
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(root->transform());
    a->AddComponent<MeshFilter>()->set_sharedMesh(coloured.get());
    b->AddComponent<MeshFilter>()->set_sharedMesh(plain.get());
    auto* apply = root->AddComponent<ApplyVertexColor>();
    apply->m_color = {1.f, 0.f, 0.f, 1.f};
    Player::Step();
    Mesh* first = a->GetComponent<MeshFilter>()->sharedMesh();
    // The filter must now hold a copy. Painting the shared mesh itself would recolour its other
    // users, which is why the original is later checked to be still white.
    ASSERT_NE(first, coloured.get());
    EXPECT_EQ(first->colors(), std::vector<Color>(3, Color(1.f, 0.f, 0.f, 1.f)));
    EXPECT_TRUE(b->GetComponent<MeshFilter>()->sharedMesh()->colors().empty());
    EXPECT_EQ(coloured->colors()[0], Color::white());
    Player::RunFrames(5);
    // The same pointer after five more frames shows that an unchanged colour makes no new copy.
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh(), first);
    apply->m_color = {0.f, 0.f, 1.f, 1.f};
    Player::Step();
    EXPECT_EQ(a->GetComponent<MeshFilter>()->sharedMesh()->colors()[2], Color(0.f, 0.f, 1.f, 1.f));
}

TEST_F(SceneBehavioursTest, AnimatedLookAtYEasesTowardThePresetYaw) {
    GameObject* g = GameObject::Create("Statue");
    auto* look = g->AddComponent<AnimatedLookAtY>();
    look->m_direction = AnimatedLookAtY::Direction::Preset;
    look->m_lookAtY = 90.f;
    look->m_turnTime = 1.f;
    look->Animate();
    // Fifteen frames are a quarter of the one-second turn, where a linear turn would stand at 90 *
    // 0.25 = 22.5 degrees.
    Player::RunFrames(15);
    const float quarter = Yaw(g->transform());
    EXPECT_GT(quarter, 5.f);
    EXPECT_LT(quarter, 22.5f);  // eased in: behind the linear turn
    Player::RunFrames(15);
    EXPECT_NEAR(Yaw(g->transform()), 45.f, 3.f);  // s = 0.5 at t = 0.5
    // 15 + 15 + 40 = 70 frames, past the end of the turn, so the yaw should have settled on the
    // preset value.
    Player::RunFrames(40);
    EXPECT_NEAR(Yaw(g->transform()), 90.f, 0.5f);
}

TEST_F(SceneBehavioursTest, CurveOffsetSendsBendsAndThePivotAhead) {
    GameObject* g = GameObject::Create("Curve");
    g->transform()->set_position({3.f, 5.f, 10.f});
    auto* curve = g->AddComponent<CurveOffset>();
    curve->m_curveOffset = 20.f;
    curve->SetBendParams(0.002f, -0.001f);
    Player::Step();
    // The pivot is the object's position moved 20 ahead along z, 10 + 20 = 30, with the height of
    // 5 replaced by 0.
    EXPECT_EQ(Shader::GetGlobalVector("_CurvedPivot"), Vector4(3.f, 0.f, 30.f, 0.f));
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvedX"), 0.002f);
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvedZ"), -0.001f);
    // The static setter has to reach the component in the scene as well, so its own field is
    // checked.
    CurveOffset::SetBendX(0.004f);
    EXPECT_FLOAT_EQ(curve->BendX, 0.004f);
    // With the curve off, SetEditorValues sends zeros immediately, without a frame in between.
    curve->m_curveEnabled = false;
    curve->SetEditorValues();
    EXPECT_FLOAT_EQ(Shader::GetGlobalFloat("_CurvedX"), 0.f);
    EXPECT_EQ(Shader::GetGlobalVector("_CurvedPivot"), Vector4(0.f));
}

TEST_F(SceneBehavioursTest, AnEventAddedToASharedClipIsAddedOncePerClip) {
    auto clip = std::make_unique<AnimationClip>();
    clip->set_length(1.f);
    // Three components share one clip, as three enemies of a kind would, so adding the event per
    // component would leave three events on it.
    for (int i = 0; i < 3; ++i) {
        GameObject* g = GameObject::Create("Enemy");
        auto* e = g->AddComponent<AddedAnimationEvent>();
        e->m_clip = clip.get();
        e->m_time = 0.5f;
    }
    // The second step would reveal an event that is added again on a later frame.
    Player::Step();
    Player::Step();
    ASSERT_EQ(clip->events().size(), 1u);
    EXPECT_EQ(clip->events()[0].functionName, "Event");
    EXPECT_FLOAT_EQ(clip->events()[0].time, 0.5f);
}

TEST_F(SceneBehavioursTest, UnparentAndFollowParentTracksOnlyThePosition) {
    GameObject* parent = GameObject::Create("Cart");
    GameObject* child = GameObject::Create("Dust");
    child->transform()->SetParent(parent->transform());
    child->transform()->set_localPosition({0.f, 1.f, 0.f});
    child->AddComponent<UnparentAndFollowParent>();
    Player::Step();
    EXPECT_EQ(child->transform()->parent(), nullptr);
    parent->transform()->set_position({5.f, 0.f, 0.f});
    parent->transform()->set_eulerAngles({0.f, 90.f, 0.f});
    Player::Step();
    // The child had a local offset of (0, 1, 0), yet it lands exactly on the parent's position:
    // the offset is not kept.
    EXPECT_EQ(child->transform()->position(), Vector3(5.f, 0.f, 0.f));
    EXPECT_LT(Quat::Angle(child->transform()->rotation(), Quat::Identity()), 1e-3f);
    // With its target destroyed, the child must stay where it last was through the next step.
    World::DestroyImmediate(parent);
    Player::Step();
    EXPECT_EQ(child->transform()->position(), Vector3(5.f, 0.f, 0.f));
}

}  // namespace
