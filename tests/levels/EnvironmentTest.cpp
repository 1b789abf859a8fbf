// Theme application, fog easing per scene mode, world effects and the surprise enemy.
#include <gtest/gtest.h>

#include <cmath>

#include "LevelsFixture.h"
#include "combat/Enemy.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"
#include "levels/EnvironmentManager.h"
#include "levels/WorldEffect.h"
#include "levels/WorldManager.h"
#include "levels/WorldSurprise.h"
#include "menus/UI_MainMenu.h"

using testsupport::LevelsTest;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Builds small scenes from runtime objects, steps frames and reads back what the environment code
// did to render settings, decorations, effects and spawns. The theme is a static that the
// environment manager picks up when it starts, so tests set it before the first frame. Fog then
// eases frame by frame toward the setting of the current scene mode. World effects and the
// surprise enemy follow the hero's position, so those tests move the hero and then step or query
// again.
class EnvironmentTest : public LevelsTest {
protected:
    // The three fog settings differ in colour, start and end, so a fog reading shows which one is
    // being approached: the end distance is 50 by default, 150 in battle and 30 in a quest.
    ThemeSetup* MakeTheme(ThemeParameters::ThemeDefinition def) {
        auto* theme = GameObject::Create("Theme")->AddComponent<ThemeSetup>();
        theme->Params.Theme = def;
        theme->Params.FogDefault = {Color(1, 1, 1, 1), 10.f, 50.f};
        theme->Params.FogBattle = {Color(0, 0, 0, 1), 20.f, 150.f};
        theme->Params.FogQuest = {Color(0.5f, 0, 0, 1), 5.f, 30.f};
        theme->Params.LightRotation = {30.f, 60.f, 0.f};
        theme->Params.LightIntensity = 0.7f;
        theme->Params.ShadowIntensity = 0.4f;
        theme->Params.GroundColor = Color(0.1f, 0.2f, 0.3f, 1);
        return theme;
    }
    // The hero is found through its PlayerIngame component, so a plain object at the same position
    // would not do for the effects and the surprise check.
    GameObject* Hero(Vector3 at) {
        GameObject* hero = GameObject::Create("Hero");
        hero->AddComponent<PlayerIngame>();
        hero->transform()->set_position(at);
        return hero;
    }
};

TEST_F(EnvironmentTest, StartAppliesTheThemeToLightDecorationsAndAmbientColours) {
    ThemeSetup* theme = MakeTheme(ThemeParameters::ThemeDefinition::Winter01);
    EnvironmentManager::SetTheme(theme);
    GameObject* light = GameObject::Create("Sun");
    light->AddComponent<engine::Light>();
    light->AddComponent<ThemeLight>();
    GameObject* snowman = GameObject::Create("Snowman");
    GameObject* tree = GameObject::Create("Tree");
    // The holder of a ThemeObject and its Target are separate objects. The theme switches the
    // target, so the component stays able to react later even when its decoration is hidden.
    auto* winter = GameObject::Create("WinterDeco")->AddComponent<ThemeObject>();
    winter->Theme = ThemeParameters::ThemeDefinition::Winter01;
    winter->Target = snowman;
    auto* forest = GameObject::Create("ForestDeco")->AddComponent<ThemeObject>();
    forest->Theme = ThemeParameters::ThemeDefinition::Forest01;
    forest->Target = tree;
    GameObject::Create("Environment")->AddComponent<EnvironmentManager>();
    // One frame is enough for the start code to run, and everything below is checked after that
    // single pass.
    engine::Player::RunFrames(1);

    EXPECT_TRUE(snowman->activeSelf());
    EXPECT_FALSE(tree->activeSelf());
    EXPECT_FLOAT_EQ(light->GetComponent<engine::Light>()->intensity(), 0.7f);
    EXPECT_FLOAT_EQ(light->GetComponent<engine::Light>()->shadowStrength(), 0.4f);
    EXPECT_NEAR(light->transform()->eulerAngles().y, 60.f, 1e-3);
    EXPECT_EQ(engine::RenderSettings::ambientGroundColor(), theme->Params.GroundColor);
    // A decoration enabled later re-evaluates against the theme.
    forest->set_enabled(false);
    // The theme changes while the component is off, so it is the enable on the next line that
    // compares Winter01 with the current theme and shows the tree.
    forest->Theme = ThemeParameters::ThemeDefinition::Winter01;
    forest->set_enabled(true);
    EXPECT_TRUE(tree->activeSelf());
}

TEST_F(EnvironmentTest, TheMenuSceneIsLeftAlone) {
    EnvironmentManager::SetTheme(MakeTheme(ThemeParameters::ThemeDefinition::Forest01));
    GameObject* tree = GameObject::Create("Tree");
    // The tree starts hidden, so it can only read as active at the end if something applied the
    // theme to it.
    tree->SetActive(false);
    // The presence of a UI_MainMenu is what marks the scene as the menu, and it has to exist
    // before the environment manager starts.
    GameObject::Create("Menu")->AddComponent<UI_MainMenu>();
    auto* deco = GameObject::Create("Deco");
    deco->SetActive(false);
    auto* obj = deco->AddComponent<ThemeObject>();
    obj->Target = tree;
    GameObject::Create("Environment")->AddComponent<EnvironmentManager>();
    engine::Player::RunFrames(1);
    EXPECT_FALSE(tree->activeSelf());
}

TEST_F(EnvironmentTest, FogGlidesTowardTheBattleSettingAboutTwoPerSecondAndHoldsWhilePaused) {
    EnvironmentManager::SetTheme(MakeTheme(ThemeParameters::ThemeDefinition::Forest01));
    auto* env = GameObject::Create("Environment")->AddComponent<EnvironmentManager>();
    // The fog is put exactly on the theme's default setting, so the first frame has nothing to
    // ease and the battle glide starts from known values.
    engine::RenderSettings::set_fogStartDistance(10.f);
    engine::RenderSettings::set_fogEndDistance(50.f);
    engine::RenderSettings::set_fogColor(Color(1, 1, 1, 1));
    engine::Player::RunFrames(1);
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    // The mode change goes through the game manager here, so the environment manager has to pick
    // it up by itself; the quest step below calls SetMode directly.
    GameManager::SetSceneMode(GameManager::SCENEMODE::Battle);
    engine::Player::RunFrames(30);
    // Share of the way from the default end of 50 to the battle end of 150: an end distance of 114
    // gives 0.64.
    const float covered = (engine::RenderSettings::fogEndDistance() - 50.f) / 100.f;
    // Each frame covers 2 * dt of the distance still left, so at 60 frames a second a factor of 1
    // - 2/60 remains per frame. After 30 frames that leaves about 0.36 and 0.64 is covered, where
    // a linear glide at the same rate would already have arrived.
    EXPECT_NEAR(covered, 1.f - std::pow(1.f - 2.f / 60.f, 30.f), 0.01f);
    EXPECT_NEAR(covered, 0.64f, 0.01f);
    EXPECT_NEAR((engine::RenderSettings::fogStartDistance() - 10.f) / 10.f, covered, 0.01f);
    // Red runs from 1 down to 0, so what is left of it equals the share not yet covered.
    EXPECT_NEAR(engine::RenderSettings::fogColor().r, 1.f - covered, 0.01f);

    engine::Time::SetTimeScale(0.f);
    // Frames still run at time scale 0, but game time does not advance, so the eased value must
    // stay exactly where it was.
    const float held = engine::RenderSettings::fogEndDistance();
    engine::Player::RunFrames(10);
    EXPECT_FLOAT_EQ(engine::RenderSettings::fogEndDistance(), held);
    engine::Time::SetTimeScale(1.f);

    env->SetMode(GameManager::SCENEMODE::Quest);
    // Ten seconds leave a factor of about e^-20 of the distance, so the fog counts as arrived
    // although easing of this kind only approaches its target.
    engine::Player::RunFrames(600);
    EXPECT_NEAR(engine::RenderSettings::fogEndDistance(), 30.f, 0.01f);
}

TEST_F(EnvironmentTest, SurpriseWithChanceZeroNeverComesAndWithChanceOneComesOnceAheadOfTheHero) {
    auto* enemy = GameObject::Create("Enemy_Dummy");
    enemy->AddComponent<Enemy>();
    auto surprise = std::make_unique<WorldSurprise>();
    surprise->Template = enemy;
    GameObject* hero = Hero({1.f, 2.f, 0.f});

    surprise->SpawnChance = 0.f;
    surprise->Initialize();
    // A depth of 600 lies past the largest possible activation depth of 500, so only the zero
    // chance can explain that nothing spawns.
    hero->transform()->set_position({1.f, 2.f, 600.f});
    EXPECT_EQ(surprise->CheckSpawn(), nullptr);

    surprise->SpawnChance = 1.f;
    for (int seed = 0; seed < 20; ++seed) {
        // Reseeding the shared generator makes each round repeatable while the depth and spawn
        // position vary between rounds.
        RandomUtils::m_random.Seed(static_cast<uint32_t>(seed));
        // Initialize draws a new depth and arms the surprise again; without it the spawn of the
        // previous round would block this one.
        surprise->Initialize();
        EXPECT_GE(surprise->m_activationDepth, 20.f);
        EXPECT_LE(surprise->m_activationDepth, 500.f);
        const Vector3 h{1.f, 2.f, surprise->m_activationDepth};
        // Standing exactly on the depth must not trigger, so the comparison is strict; the 0.1
        // step below is what crosses it.
        hero->transform()->set_position(h);
        EXPECT_EQ(surprise->CheckSpawn(), nullptr) << "not past the depth yet";
        hero->transform()->set_position(h + Vector3(0, 0, 0.1f));
        GameObject* spawned = surprise->CheckSpawn();
        ASSERT_NE(spawned, nullptr);
        EXPECT_EQ(surprise->CheckSpawn(), nullptr) << "at most once";
        // c - hero lies in [-3, 3] x [7, 15]; the spawn is 5 further along the same direction.
        const Vector3 d = spawned->transform()->position() - hero->transform()->position();
        const float length = engine::Vec3::Magnitude(d);
        // Takes the extra 5 units off again to recover the drawn offset. With d = (0, 0, 15) the
        // length is 15, the factor 10/15 and c = (0, 0, 10), which lies inside the 7 to 15 range.
        const Vector3 c = d * ((length - 5.f) / length);
        EXPECT_NEAR(d.y, 0.f, 1e-4);
        EXPECT_GE(c.x, -3.001f);
        EXPECT_LE(c.x, 3.001f);
        EXPECT_GE(c.z, 6.999f);
        EXPECT_LE(c.z, 15.001f);
    }
}

TEST_F(EnvironmentTest, TheWorldManagerRunsTheSurpriseCheckOnlyDuringARun) {
    auto* enemy = GameObject::Create("Enemy_Dummy");
    auto surprise = std::make_unique<WorldSurprise>();
    surprise->Template = enemy;
    surprise->SpawnChance = 1.f;
    // Equal limits pin the depth to 20, and with chance 1 and the hero at 30 the surprise is due
    // at once. Only the missing game manager holds it back in the first two frames.
    surprise->DepthMinMax = {20.f, 20.f};
    surprise->Initialize();
    World* world = MakeWorld("Alpha");
    // Only the raw pointer is handed over. The unique_ptr above remains the owner and must outlive
    // the frames that use it.
    world->WorldSurprise = surprise.get();
    GameObject::Create("WorldManager")->AddComponent<WorldManager>();
    WorldManager::set_World(world);
    Hero({0.f, 0.f, 30.f});
    engine::Player::RunFrames(2);
    EXPECT_TRUE(surprise->m_canActivate);
    GameObject::Create("GameManager")->AddComponent<GameManager>();
    engine::Player::RunFrames(2);
    // The flag drops once the surprise has been used, so it shows that the check ran after the
    // game manager appeared.
    EXPECT_FALSE(surprise->m_canActivate);
}

TEST_F(EnvironmentTest, PlacementWithOnlyTheYLimitFollowsTheHeroAtAFixedHeight) {
    GameObject* hero = Hero({4.f, 1.f, 9.f});
    auto* effect = GameObject::Create("Leaves")->AddComponent<WorldEffect_ObjectPlacement>();
    effect->m_placement = WorldEffect_ObjectPlacement::Placement::Player;
    effect->m_offset = {1.f, 5.f, 2.f};
    effect->m_limitYAxis = true;
    // Only the Y limit is switched on, so the 100s for X and Z must have no effect.
    effect->m_limits = {100.f, 7.f, 100.f};
    engine::Player::RunFrames(1);
    // Hero plus offset would be (5, 6, 11), and the limit replaces the 6 with 7. In the second
    // step the sum is 35 and the result is still 7, so the limit is a fixed height and not a clamp
    // in one direction.
    EXPECT_EQ(effect->transform()->position(), Vector3(5.f, 7.f, 11.f));
    hero->transform()->set_position({-2.f, 30.f, 40.f});
    engine::Player::RunFrames(1);
    EXPECT_EQ(effect->transform()->position(), Vector3(-1.f, 7.f, 42.f));
}

TEST_F(EnvironmentTest, HeightAndLayerEffectsSwitchWithTheHero) {
    GameObject* hero = Hero({3.f, 1.f, 3.f});
    auto* veil = GameObject::Create("Veil")->AddComponent<WorldEffect_PlayerFXAtHeight>();
    veil->m_activationAltitude = 0.f;
    auto* splash = GameObject::Create("Splash")->AddComponent<WorldEffect_PlayerFXOnLayer>();
    // The activation layer is a bit mask while set_layer takes an index, so layer 4 is written as
    // 1u << 4 here and as 4 on the water.
    splash->m_activationLayer = 1u << 4;
    splash->m_heightOffset = 0.5f;
    GameObject* water = GameObject::Create("Water");
    water->set_layer(4);
    // The box is 1 high, so its top lies at y = 0, and it spans z from 15 to 25. The hero starts
    // at z = 3, beside it.
    water->transform()->set_position({0.f, -0.5f, 20.f});
    water->AddComponent<engine::BoxCollider>()->set_size({10, 1, 10});
    engine::Player::RunFrames(1);
    EXPECT_FALSE(veil->m_fxActive);
    EXPECT_FALSE(splash->m_fxActive);

    hero->transform()->set_position({3.f, -2.f, 3.f});
    engine::Player::RunFrames(1);
    EXPECT_TRUE(veil->m_fxActive);
    // The veil takes x and z from the hero but stays at the activation altitude of 0, not at the
    // hero's -2.
    EXPECT_EQ(veil->transform()->position(), Vector3(3.f, 0.f, 3.f));

    hero->transform()->set_position({1.f, 0.5f, 20.f});
    engine::Player::RunFrames(2);
    EXPECT_FALSE(veil->m_fxActive);
    EXPECT_TRUE(splash->m_playerIsOnLayer);
    EXPECT_TRUE(splash->m_fxActive);
    // The height is the hero's 0.5 plus the offset of 0.5, not the water surface plus the offset.
    EXPECT_EQ(splash->transform()->position(), Vector3(1.f, 1.f, 20.f));
    hero->transform()->set_position({1.f, 0.5f, 40.f});
    engine::Player::RunFrames(1);
    EXPECT_FALSE(splash->m_fxActive);
}

TEST_F(EnvironmentTest, BossStageRemovesOnlyTheEffectsMarkedForIt) {
    World* world = MakeWorld("Alpha");
    auto* gone = GameObject::Create("Gone")->AddComponent<WorldEffect>();
    gone->m_destroyOnQuest = true;
    auto* kept = GameObject::Create("Kept")->AddComponent<WorldEffect>();
    world->m_worldEffects = {gone, kept};
    // The raw object pointer is taken before the quest start, so the later check asks the engine
    // about the object and does not rely on the world's list.
    engine::GameObject* keptObject = kept->gameObject();
    world->OnQuestSceneStart();
    engine::Player::RunFrames(1);
    // The slot stays in the list and reads as empty. If the list were compacted, the kept effect
    // would have moved to index 0 and this would fail.
    EXPECT_FALSE(world->m_worldEffects[0]);
    EXPECT_TRUE(engine::IsAlive(keptObject));
}

}  // namespace
