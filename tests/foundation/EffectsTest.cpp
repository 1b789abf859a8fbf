/*
 * Checks drop throws, delayed particle effects, element colours, mesh tinting, colour fades and
 * the return of finished effects to the pool. A test builds objects in code, acts on a component,
 * then runs a counted number of frames before it looks at the result. Frames last about a sixtieth
 * of a second, so half a second is about thirty of them. The error list kept by the base fixture
 * is shared by a whole test, so an exact error count also shows that earlier calls logged none.
 * The pool tests use a second fixture with a current world and a game manager.
 */
#include <gtest/gtest.h>

#include <memory>

#include "FoundationTestTypes.h"
#include "engine/Effects.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "foundation/ColorFadeEffect.h"
#include "foundation/DestroyAfterDone.h"
#include "foundation/EffectColorConfig.h"
#include "foundation/FXManager.h"
#include "foundation/GameManager.h"
#include "foundation/MeshColorController.h"
#include "foundation/VFX.h"
#include "support/EngineTest.h"

using namespace engine;

namespace {

class PickupMarker : public MonoBehaviour {
    ENGINE_TYPE(PickupMarker, MonoBehaviour)
};
ENGINE_REGISTER(PickupMarker);

class EffectsTest : public testsupport::EngineTest {};

TEST_F(EffectsTest, CoinAndGemDropsShowPickupsByAmountThrownFromOneUnitUp) {
    // The steps lie at 10, 100, 500 and 1000, and both sides of each are tried: 99 gives 3 pickups
    // and 100 gives 5. Zero and negative amounts still give one.
    const std::pair<int, int> table[] = {{0, 1},   {9, 1},   {10, 3},   {99, 3},    {100, 5},     {499, 5},
                                         {500, 10}, {999, 10}, {1000, 20}, {50000, 20}, {-5, 1}};
    FXManager* fx = GameObject::Create("FX")->AddComponent<FXManager>();
    GameObject* coin = GameObject::Create("Coin");
    coin->AddComponent<PickupMarker>();
    // The template is switched off, so the searches below pass true to find inactive objects as
    // well.
    coin->SetActive(false);
    fx->m_collectibleCoinTemplate = coin;
    fx->m_collectibleGemTemplate = coin;
    for (auto [amount, pickups] : table) {
        EXPECT_EQ(FXManager::GetVisualItemQuantity(amount), pickups) << amount;
        // Clears the pickups of the previous row but keeps the template, so the count after the
        // next throw belongs to that throw alone.
        for (PickupMarker* m : World::FindObjectsOfType<PickupMarker>(true))
            if (m->gameObject() != coin) World::DestroyImmediate(m->gameObject());
        fx->SpawnCoins({2.f, 0.f, 5.f}, amount);
        auto spawned = World::FindObjectsOfType<PickupMarker>(true);
        // One marker found is the template itself, hence the subtraction.
        EXPECT_EQ(static_cast<int>(spawned.size()) - 1, pickups) << amount;
        for (PickupMarker* m : spawned) {
            if (m->gameObject() == coin) continue;
            EXPECT_EQ(m->transform()->position(), Vector3(2.f, 1.f, 5.f));
        }
    }
    // Markers are not thrown: no lift.
    fx->m_spawnIndicatorTemplate = coin;
    fx->SpawnSpawnIndicator({0.f, 0.f, 0.f});
    int lifted = 0;
    // Only the new marker can match: the pickup left from the last row lies at height 1, so a
    // height of 0.1 tells the two apart.
    for (PickupMarker* m : World::FindObjectsOfType<PickupMarker>(true)) lifted += m->transform()->position().y == 0.1f;
    EXPECT_EQ(lifted, 1);
    // A missing template is an error, not a crash.
    fx->SpawnXP({0.f, 0.f, 0.f});
    // A single error also proves that the valid spawns before it logged nothing.
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(EffectsTest, EveryThrowPushesUpAndTowardNegativeZ) {
    // Many draws are checked against bounds and not exact values. The z force stays negative
    // throughout, from -140 to -35, while x may go either way up to 70.
    for (int i = 0; i < 500; ++i) {
        const FXManager::BounceForces b = FXManager::DrawBounce();
        EXPECT_GE(b.force.y, 450.f);
        EXPECT_LE(b.force.y, 787.5f);
        EXPECT_GE(b.force.z, -140.f);
        EXPECT_LE(b.force.z, -35.f);
        EXPECT_LE(std::abs(b.force.x), 70.f);
        EXPECT_EQ(b.torque.x, 0.f);
        EXPECT_EQ(b.torque.z, 0.f);
        EXPECT_LE(std::abs(b.torque.y), 50.f);
    }
}

TEST_F(EffectsTest, VFXPlaysAfterItsDelayAndNotOnAnInactiveObject) {
    GameObject* g = GameObject::Create("Effect");
    GameObject* child = GameObject::Create("Sparks");
    child->transform()->SetParent(g->transform());
    auto* particles = child->AddComponent<ParticleSystem>();
    // Without play on awake, the particles can only be started by the component under test.
    particles->set_playOnAwake(false);
    auto* trail = child->AddComponent<TrailRenderer>();
    GameObject* hidden = GameObject::Create("Glow");
    VFX* vfx = g->AddComponent<VFX>();
    vfx->m_particles.emplace_back(particles);
    vfx->m_hideOnPlay.emplace_back(hidden);
    vfx->m_delayBeforePlay = 0.5f;
    // Emission is off, so the one point added by hand is the trail's whole content: a count of 1
    // means untouched and 0 means cleared.
    trail->set_emitting(false);
    trail->AddPosition({1.f, 0.f, 0.f});

    g->SetActive(false);
    // A call on an inactive object is dropped and not kept for later: sixty frames after
    // reactivation, twice the delay, nothing has played, been hidden or been cleared.
    vfx->Play();
    g->SetActive(true);
    Player::RunFrames(60);
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_TRUE(hidden->activeSelf());
    EXPECT_EQ(trail->positionCount(), 1);

    vfx->Play();
    // The trail is cleared at once, while the particles and the hiding wait for the delay.
    EXPECT_EQ(trail->positionCount(), 0);
    // Half a second is about 30 frames, so the check at 29 falls just before the start and the one
    // at 31 just after it.
    Player::RunFrames(29);
    EXPECT_FALSE(particles->isPlaying());
    Player::RunFrames(2);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FALSE(hidden->activeSelf());
    vfx->Stop();
    EXPECT_FALSE(particles->isEmitting());

    VFX* copy = vfx->InstantiateAndPlay({4.f, 0.f, 0.f});
    ASSERT_NE(copy, nullptr);
    // The copy is a separate effect at the given place, so the original can serve as a template.
    EXPECT_NE(copy, vfx);
    EXPECT_EQ(copy->transform()->position(), Vector3(4.f, 0.f, 0.f));
}

TEST_F(EffectsTest, ElementColoursAndAnUnknownElementGivesWhiteWithAnError) {
    auto* config = Resources::Load<EffectColorConfig>("FX/EffectColorConfig");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->GetElementEffectColor(DamageElement::Neutral), Color::white());
    // These three compare with the asset's own fields, so retuning a colour there does not break
    // the test. Neutral and Dark are held to fixed values.
    EXPECT_EQ(config->GetElementEffectColor(DamageElement::Fire), config->m_burnColor);
    EXPECT_EQ(config->GetElementEffectColor(DamageElement::Frost), config->m_freezeColor);
    EXPECT_EQ(config->GetElementEffectColor(DamageElement::Poison), config->m_poisonColor);
    EXPECT_EQ(config->GetElementEffectColor(DamageElement::Dark), Color(1.f, 0.f, 1.f, 1.f));
    // The list must be empty here so that the single error below can only come from the unknown
    // element.
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(config->GetElementEffectColor(static_cast<DamageElement>(9)), Color::white());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("damageElement"), std::string::npos);
}

TEST_F(EffectsTest, ResetColorRestoresEachRenderersStartingColourAndDropsTheHue) {
    auto red = std::make_unique<Material>(), blue = std::make_unique<Material>();
    red->set_color({1.f, 0.f, 0.f, 1.f});
    blue->set_color({0.f, 0.f, 1.f, 1.f});
    GameObject* actor = GameObject::Create("Actor");
    actor->AddComponent<MeshRenderer>()->set_sharedMaterial(red.get());
    GameObject* arm = GameObject::Create("Arm");
    arm->transform()->SetParent(actor->transform());
    arm->AddComponent<SkinnedMeshRenderer>()->set_sharedMaterial(blue.get());
    // Added last, when both renderers already have their materials and the arm hangs under the
    // actor.
    auto* controller = actor->AddComponent<MeshColorController>();

    controller->SetColor({0.f, 1.f, 0.f, 1.f});
    // Covers the actor's own renderer and the one on its child, since the controller must tint the
    // whole hierarchy.
    for (Renderer* r : actor->GetComponentsInChildren<Renderer>()) {
        EXPECT_TRUE(r->HasInstancedMaterial());
        EXPECT_TRUE(r->material()->IsKeywordEnabled("HUE_LINEAR"));
        EXPECT_EQ(r->material()->color(), Color(0.f, 1.f, 0.f, 1.f));
    }
    // The tint went to a per-renderer instance; the shared material, which other objects could be
    // using, keeps its red.
    EXPECT_EQ(red->color(), Color(1.f, 0.f, 0.f, 1.f));
    controller->ResetColor();
    // Red and blue differ on purpose: restoring one common colour to both renderers would fail one
    // of these two checks.
    EXPECT_EQ(actor->GetComponent<Renderer>()->material()->color(), red->color());
    EXPECT_EQ(arm->GetComponent<Renderer>()->material()->color(), blue->color());
    EXPECT_FALSE(arm->GetComponent<Renderer>()->material()->IsKeywordEnabled("HUE_LINEAR"));
}

TEST_F(EffectsTest, ColorFadeEndsOnTheEndColourOrPingPongsBackToTheStart) {
    auto* fade = GameObject::Create("Label")->AddComponent<ColorFadeEffect>();
    // The targets it names take its colour.
    auto* sprite = GameObject::Create("Sprite")->AddComponent<SpriteRenderer>();
    auto* image = GameObject::Create("Image")->AddComponent<Image>();
    auto* text = GameObject::Create("Text")->AddComponent<Text>();
    fade->m_sprites = {sprite};
    fade->m_images = {image};
    fade->m_texts = {text};
    fade->m_fadeTime = 0.5f;
    fade->StartSequence();
    EXPECT_TRUE(fade->m_active);
    // Fifteen frames are half of the 0.5 second fade, so green should be near the middle; the wide
    // range leaves room for a frame more or less.
    Player::RunFrames(15);
    EXPECT_GT(fade->m_color.g, 0.3f);
    EXPECT_LT(fade->m_color.g, 0.7f);
    EXPECT_EQ(sprite->color(), fade->m_color);
    EXPECT_EQ(image->color(), fade->m_color);
    EXPECT_EQ(text->color(), fade->m_color);
    // Now 35 frames in, past the 30 the fade needs. It must have stopped on exactly the end
    // colour, not merely close to it.
    Player::RunFrames(20);
    EXPECT_FALSE(fade->m_active);
    EXPECT_EQ(fade->m_color, fade->m_endColor);
    for (const Color& c : {sprite->color(), image->color(), text->color()}) EXPECT_EQ(c, fade->m_endColor);

    fade->m_pingPong = true;
    fade->StartSequence();
    // One leg takes about 30 frames: at 31 the colour is near the end, at 61 back near the start,
    // and at 76 halfway up again. The fade is still active then, so ping-pong repeats and does not
    // finish after one return.
    Player::RunFrames(31);
    EXPECT_TRUE(fade->m_active);
    EXPECT_GT(fade->m_color.g, 0.85f);
    Player::RunFrames(30);
    EXPECT_LT(fade->m_color.g, 0.1f);
    Player::RunFrames(15);
    EXPECT_TRUE(fade->m_active);
    EXPECT_GT(fade->m_color.g, 0.3f);
}

class DestroyAfterDoneTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The run's pool lives on the game manager, whose start also starts a run in the current world.
        foundationtest::MakeCurrentWorld("Forest");
        manager = GameObject::Create("GameManager")->AddComponent<GameManager>();
        effect = Resources::Load<GameObject>("Templates/FX/FX_HitSpark");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // template without checking it.
        ASSERT_NE(effect, nullptr);
    }
    GameManager* manager = nullptr;
    const GameObject* effect = nullptr;
};

TEST_F(DestroyAfterDoneTest, APooledEffectGoesBackToThePoolWhenItsParticlesEnd) {
    GameObject* g = manager->Pool.Alloc(effect);
    ASSERT_NE(g, nullptr);
    // Guards against an early return: while particles are alive the object must stay active.
    Player::RunFrames(3);
    ASSERT_TRUE(g->activeSelf());
    EXPECT_TRUE(g->GetComponentInChildren<ParticleSystem>()->IsAlive());
    EXPECT_TRUE(Player::RunUntil([&] { return !g->activeSelf(); }, 120));
    // Inactive but still alive means it was pooled and not destroyed.
    EXPECT_TRUE(IsAlive(g));
    // Taken again, it plays again and comes back once more.
    GameObject* again = manager->Pool.Alloc(effect);
    EXPECT_EQ(again, g);
    // A reused instance comes back inactive, so the caller has to switch it on.
    again->SetActive(true);
    Player::RunFrames(3);
    EXPECT_TRUE(again->activeSelf());
    // The second return shows that the component starts watching afresh each time the object is
    // activated.
    EXPECT_TRUE(Player::RunUntil([&] { return !again->activeSelf(); }, 120));
}

TEST_F(DestroyAfterDoneTest, AnEffectNotFromThePoolIsDestroyedAndADeadOneFreedAtOnce) {
    // Held through a Ref, which turns false once the object is destroyed; a raw pointer could not
    // be tested for that.
    Ref<GameObject> plain = World::Instantiate(effect);
    Player::RunFrames(3);
    EXPECT_TRUE(plain);
    EXPECT_TRUE(Player::RunUntil([&] { return !plain; }, 120));
    EXPECT_TRUE(errors.empty());

    GameObject* still = GameObject::Create("Still");
    still->SetActive(false);
    // These particles never start, so there is nothing to wait for and a single step must be
    // enough to return the object.
    still->AddComponent<ParticleSystem>()->set_playOnAwake(false);
    still->AddComponent<DestroyAfterDone>();
    GameObject* pooled = manager->Pool.Alloc(still);
    pooled->SetActive(true);
    Player::Step();
    EXPECT_FALSE(pooled->activeSelf());
    EXPECT_TRUE(IsAlive(pooled));
}

}  // namespace
