/*
 * Checks particles, trails, materials, meshes and quality levels through the state they report,
 * with nothing drawn. Each test builds its own object with the component it needs between two
 * engine resets. The particle lifetime and trail tests depend on frames of 1/60 s; the others act
 * directly on buffers, copies or settings. Several tests share one concern: a change made to an
 * instance or a copy must not reach the shared original.
 */
#include <gtest/gtest.h>

#include "engine/Effects.h"
#include "engine/Player.h"
#include "engine/Rendering.h"

using namespace engine;

namespace {

class EffectsTest : public ::testing::Test {
protected:
    void SetUp() override { EngineReset::ResetAll(); }
    void TearDown() override { EngineReset::ResetAll(); }
};

TEST_F(EffectsTest, ParticleSystemStaysAliveUntilItsLastParticleDies) {
    GameObject* g = GameObject::Create("Burst");
    // Kept inactive so that loop, duration and lifetime are set before activation starts the
    // system.
    g->SetActive(false);
    auto* ps = g->AddComponent<ParticleSystem>();
    ps->set_loop(false);
    ps->set_duration(1.f);
    ps->set_startLifetime(0.5f);
    g->SetActive(true);  // plays on awake
    EXPECT_TRUE(ps->isPlaying());
    // 62 frames are 1.033 s: emission ended at 1 s, but particles born shortly before that live on
    // to about 1.5 s.
    Player::RunFrames(62);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->IsAlive());
    EXPECT_GT(ps->particleCount(), 0);
    // 94 frames are 1.567 s, later than the last possible death at 1 + 0.5 s. Only now does
    // isPlaying turn false as well.
    Player::RunFrames(32);
    EXPECT_FALSE(ps->IsAlive());
    EXPECT_FALSE(ps->isPlaying());

    ps->Play();
    Player::RunFrames(30);
    ps->Stop();
    EXPECT_TRUE(ps->IsAlive());  // stopped emitting, particles live on
    ps->Clear();
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(EffectsTest, ParticleBufferReadAndWrite) {
    auto* ps = GameObject::Create("Sparks")->AddComponent<ParticleSystem>();
    // Stops emission and drops existing particles, so that the counts below come from Emit alone.
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->set_maxParticles(3);
    ps->Emit(10);
    EXPECT_EQ(ps->particleCount(), 3);
    std::vector<Particle> buffer(2);
    // The result is the number copied, limited by the buffer's size of 2 and not by the 3 live
    // particles.
    EXPECT_EQ(ps->GetParticles(buffer), 2);
    buffer[0].position = Vector3(1, 2, 3);
    // Writing replaces the whole set: after this one particle is left, not three.
    ps->SetParticles(buffer, 1);
    std::vector<Particle> back(5);
    ASSERT_EQ(ps->GetParticles(back), 1);
    EXPECT_EQ(back[0].position, Vector3(1, 2, 3));
    // The count of 99 is cut to the 5 entries in the buffer, then to the maximum of 3.
    ps->SetParticles(back, 99);  // clamped to the buffer and the maximum
    EXPECT_EQ(ps->particleCount(), 3);
}

TEST_F(EffectsTest, TrailPointsFollowTheObjectAndExpire) {
    GameObject* g = GameObject::Create("Arrow");
    auto* trail = g->AddComponent<TrailRenderer>();
    trail->set_time(0.5f);
    for (int i = 0; i < 10; ++i) {
        g->transform()->set_position(Vector3(0, 0, static_cast<float>(i)));
        Player::Step();
    }
    std::vector<Vector3> points(64);
    const int n = trail->GetPositions(points);
    // Ten steps take 0.167 s, less than the 0.5 s lifetime, so no point has expired and each step
    // has left one.
    EXPECT_EQ(n, 10);
    points[0] += Vector3(0, 1, 0);
    trail->SetPositions(std::vector<Vector3>(points.begin(), points.begin() + n));
    // Index 0 is the oldest point, laid at the origin in the first step and then raised by 1.
    EXPECT_EQ(trail->GetPosition(0), Vector3(0, 1, 0));
    // 40 frames are 0.667 s, longer than a point lives.
    Player::RunFrames(40);  // the object stands still: only its current point stays
    EXPECT_EQ(trail->positionCount(), 1);
    trail->Clear();
    EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(EffectsTest, RendererMaterialInstancesLeaveTheSharedMaterialAlone) {
    auto shared = std::make_unique<Material>();
    shared->set_name("Skin");
    shared->set_color(Color(0.2f, 0.3f, 0.4f));
    auto* r = GameObject::Create("Enemy")->AddComponent<MeshRenderer>();
    r->set_sharedMaterial(shared.get());
    // The first call to material() makes a private copy and puts it on the renderer; later calls
    // return that same copy. From then on sharedMaterial() returns the copy too.
    Material* own = r->material();
    ASSERT_NE(own, shared.get());
    EXPECT_EQ(own->name(), "Skin (Instance)");
    EXPECT_EQ(r->material(), own);
    own->EnableKeyword("HUE_LINEAR");
    own->set_color(Color::white());
    EXPECT_EQ(r->sharedMaterial(), own);
    EXPECT_FALSE(shared->IsKeywordEnabled("HUE_LINEAR"));
    EXPECT_EQ(shared->color(), Color(0.2f, 0.3f, 0.4f));
    // Assigning a shared material drops the private copy, so the renderer is back on the original.
    r->set_sharedMaterial(shared.get());
    EXPECT_FALSE(r->HasInstancedMaterial());
    EXPECT_EQ(r->sharedMaterial(), shared.get());
}

TEST_F(EffectsTest, MeshCopiesTakeVertexColoursOfTheRightCount) {
    auto mesh = std::make_unique<Mesh>();
    mesh->set_vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    auto* filter = GameObject::Create("Rock")->AddComponent<MeshFilter>();
    filter->set_sharedMesh(mesh.get());
    auto copy = filter->sharedMesh()->Clone();
    // The mesh has three vertices, so a list with one colour is refused and the call returns
    // false.
    EXPECT_FALSE(copy->set_colors({Color::black()}));
    EXPECT_TRUE(copy->set_colors(std::vector<Color>(3, Color(1, 0, 0))));
    // The filter takes over the copy. The original mesh still has no colours.
    filter->set_mesh(std::move(copy));
    EXPECT_EQ(filter->sharedMesh()->colors().size(), 3u);
    EXPECT_TRUE(mesh->colors().empty());
}

TEST_F(EffectsTest, QualityLevelChangeRaisesItsEventOnce) {
    std::vector<std::pair<int, int>> changes;
    QualitySettings::activeQualityLevelChanged().Subscribe([&](int a, int b) { changes.emplace_back(a, b); });
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"Low", "Medium", "High"}));
    const int start = QualitySettings::GetQualityLevel();
    QualitySettings::SetQualityLevel(0);
    // Setting the level already in use raises nothing.
    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetQualityLevel(9);  // clamped to the last level
    // There are three levels, so 9 becomes index 2. The first pair also needs the starting level
    // to differ from 0, since otherwise the first call would be silent.
    EXPECT_EQ(changes, (std::vector<std::pair<int, int>>{{start, 0}, {0, 2}}));
    EXPECT_EQ(QualitySettings::current().name, "High");
}

}  // namespace
