/*
 * Runs SkillManager through a run's life: what it offers, what the player owns, what is saved and
 * what is cleared at the end. The fixture supplies the two inputs of an offer, the world's skill
 * list and the equipped weapon's supported list, and StartRun wakes a manager that keeps what both
 * name. Most checks then go through static SkillManager calls, which find the manager and the
 * world by themselves and must also cope when either is absent. Skills are loaded templates
 * compared by pointer, so the tests rely on a repeated load giving the same object.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/Skill.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Headshot.h"
#include "hero/Skill_LiveTwice.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

// Kinds that count their hooks; their objects carry Skills sheet names.
class CountingProjectileSkill : public ProjectileSkill {
    ENGINE_TYPE(CountingProjectileSkill, ProjectileSkill)
public:
    // Counts calls, so a total of 2 after two points shows that the hook runs once per point and
    // not once per skill.
    void AddPassiveAttributes() override { ++added; }
    int added = 0;
};

// Perform is empty because the test looks only at membership of the manager's OnShootSkills list
// and fires no shot.
class CountingOnShootSkill : public OnShootSkill {
    ENGINE_TYPE(CountingOnShootSkill, OnShootSkill)
public:
    void Perform(AttackData&, Destroyable*) override {}
};

namespace {

// The constructor body runs after `data` is built and the destructor body before it is destroyed,
// so the save resets happen while the temporary directory exists.
class SkillManagerTest : public testsupport::EngineTest {
protected:
    SkillManagerTest() { Save::Generic::ResetForTests(); }
    ~SkillManagerTest() override {
        Save::Generic::ResetForTests();
        Save::LevelInProgress::ResetForTests();
    }
    void SetUp() override {
        EngineTest::SetUp();
        world = engine::GameObject::Create("Forest")->AddComponent<World>();
        WorldManager::set_World(world);
        weapon = engine::GameObject::Create("Weapon_Test")->AddComponent<ItemGearWeapon>();
        // EquippedWeapon is static and outlives a test, so each SetUp must point it at a fresh
        // weapon; otherwise the supported skills of an earlier test would still count.
        PlayerGear::EquippedWeapon = weapon;
    }
    // Returns the loaded template and not a copy. Whatever a test writes into its State stays
    // there until something clears it.
    static Skill* Authored(const std::string& id) { return engine::Resources::Load<Skill>("Templates/Skills/" + id); }
    // The world lists `worldSkills`, the weapon supports `weaponSkills`; a manager wakes and fills its list.
    SkillManager* StartRun(const std::vector<Skill*>& worldSkills, const std::vector<Skill*>& weaponSkills) {
        // Both lists are filled before the manager exists, since the manager builds its own list
        // from them.
        for (Skill* s : worldSkills) world->Skills.emplace_back(s);
        for (Skill* s : weaponSkills) weapon->m_supportedSkills.emplace_back(s);
        SkillManager* manager = engine::GameObject::Create("Run")->AddComponent<SkillManager>();
        // Filled by hand so that the tests need no engine step;
        // TheFirstFrameFillsTheListAndAnEmptyWorldDrawsNone covers the fill that comes with the
        // first frame.
        manager->PopulateAvailableSkills();
        return manager;
    }
    // Turns skills into names so that a failed comparison is readable; a null entry becomes
    // "(none)" instead of being dereferenced.
    static std::vector<std::string> Ids(const std::vector<Skill*>& skills) {
        std::vector<std::string> ids;
        for (const Skill* s : skills) ids.push_back(s ? s->ID() : "(none)");
        return ids;
    }

    testsupport::TempDataDir data;
    World* world = nullptr;
    ItemGearWeapon* weapon = nullptr;
};

// Haste is dropped because the weapon lacks it, Greed because the world does. The result keeps the
// world's order: AttackBoost comes first although the weapon lists Piercing first.
TEST_F(SkillManagerTest, OnlyWorldSkillsTheWeaponSupportsAreOfferedAndAShortListIsOfferedWhole) {
    Skill* attack = Authored("Skill_AttackBoost");
    Skill* haste = Authored("Skill_Haste");
    Skill* piercing = Authored("Skill_Piercing");
    Skill* greed = Authored("Skill_Greed");
    ASSERT_TRUE(attack && haste && piercing && greed);
    SkillManager* manager = StartRun({attack, haste, piercing}, {piercing, attack, greed});

    ASSERT_EQ(manager->AvailableSkills.size(), 2u);
    EXPECT_EQ(manager->AvailableSkills[0].Skill, attack);
    EXPECT_EQ(manager->AvailableSkills[0].Quantity, 10);
    EXPECT_EQ(manager->AvailableSkills[1].Skill, piercing);
    EXPECT_EQ(manager->AvailableSkills[1].Quantity, 1);

    // Three asked, two eligible: both, once each.
    const auto offer = SkillManager::GetRandomSkills(3);
    ASSERT_EQ(offer.size(), 2u);
    // The draw order is random, so sets are compared; together with the size of 2 this also rules
    // out a duplicate.
    EXPECT_EQ(std::set<Skill*>(offer.begin(), offer.end()), (std::set<Skill*>{attack, piercing}));

    // The offer touched every available skill: the record saves them at 0.
    Save::LevelInProgress::Data record;
    Save::LevelInProgress::CaptureSkills(record);
    // This comparison is ordered: the record lists the skills as AvailableSkills does, AttackBoost
    // before Piercing.
    const std::vector<Save::LevelInProgress::Data::Skill> expected{{"Skill_AttackBoost", 0, {}},
                                                                    {"Skill_Piercing", 0, {}}};
    EXPECT_EQ(record.Skills, expected);
}

TEST_F(SkillManagerTest, ASkillAtItsMaxCountIsNeverOfferedAgainAndNothingLeftOffersNone) {
    Skill* piercing = Authored("Skill_Piercing");  // MaxCount 1
    Skill* live = Authored("Skill_LiveTwice");     // MaxCount 1
    SkillManager* manager = StartRun({piercing, live}, {piercing, live});
    manager->AddSkill(piercing);
    // Two skills are fewer than the three asked for, so an exhausted one would show up at once.
    // Repeating the draw shows that being offered does not use up a point of LiveTwice.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Ids(SkillManager::GetRandomSkills(3)), (std::vector<std::string>{"Skill_LiveTwice"}));
    manager->AddSkill(live);
    EXPECT_TRUE(SkillManager::GetRandomSkills(3).empty());
    EXPECT_TRUE(SkillManager::GetRandomSkills(-1).empty());
}

TEST_F(SkillManagerTest, AnOfferHoldsDistinctEligibleSkillsInAReplayableOrder) {
    std::vector<Skill*> skills;
    for (const char* id : {"Skill_AttackBoost", "Skill_AttackSpeedBoost", "Skill_HealthBoost", "Skill_CritMaster",
                           "Skill_Haste"})
        skills.push_back(Authored(id));
    // The same five skills go to world and weapon, so all of them are eligible and an offer of
    // three has to choose.
    StartRun(skills, skills);
    std::set<std::vector<Skill*>> seen;
    for (int i = 0; i < 30; ++i) {
        const auto offer = SkillManager::GetRandomSkills(3);
        ASSERT_EQ(offer.size(), 3u);
        EXPECT_EQ(std::set<Skill*>(offer.begin(), offer.end()).size(), 3u);
        seen.insert(offer);
    }
    // Vectors are compared with their order, so five skills allow 5 * 4 * 3 = 60 different offers;
    // thirty draws that all agree would mean the choice is not random.
    EXPECT_GT(seen.size(), 1u);

    RandomUtils::m_random.Seed(77);
    const auto first = SkillManager::GetRandomSkills(3);
    // Nothing may draw from m_random between seeding and the call, or the two offers would start
    // from different states. The offers add no points, so the eligible skills are the same both
    // times.
    RandomUtils::m_random.Seed(77);
    EXPECT_EQ(SkillManager::GetRandomSkills(3), first);
}

TEST_F(SkillManagerTest, CountsAndTypedLookupsFollowTheOwnedPoints) {
    Skill* live = Authored("Skill_LiveTwice");
    ASSERT_NE(dynamic_cast<Skill_LiveTwice*>(live), nullptr);
    // No manager (menu scene): nothing is owned.
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_LiveTwice>(), 0);
    EXPECT_EQ(SkillManager::GetPlayerSkillDataByType<Skill_LiveTwice>(), nullptr);
    EXPECT_EQ(SkillManager::GetPlayerSkillData(live), nullptr);

    SkillManager* manager = StartRun({}, {});
    manager->AddSkill(Authored("Skill_AttackBoost"));
    manager->AddSkill(live);
    // This goes past LiveTwice's MaxCount of 1 and still counts: the maximum limits offers, not
    // AddSkill.
    manager->AddSkill(live);
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_LiveTwice>(), 2);
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_Headshot>(), 0);
    ASSERT_NE(SkillManager::GetPlayerSkillDataByType<Skill_LiveTwice>(), nullptr);
    EXPECT_EQ(SkillManager::GetPlayerSkillDataByType<Skill_LiveTwice>()->Skill, live);
    // A base kind matches the first owned entry.
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill>(), 1);

    manager->RemoveSkill(live);
    // Removing takes one point, from 2 to 1, and the entry stays because a point is left.
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill_LiveTwice>(), 1);
    manager->AddSkill(nullptr);
    // A null skill adds no entry, so AttackBoost and LiveTwice remain, and the attempt is logged
    // as an error.
    EXPECT_EQ(manager->PlayerSkills.size(), 2u);
    EXPECT_FALSE(errors.empty());
}

TEST_F(SkillManagerTest, EveryPointRunsThePassiveHookAndEntersItsShotList) {
    auto* ricochet = engine::GameObject::Create("Skill_Ricochet")->AddComponent<CountingProjectileSkill>();
    auto* staff = engine::GameObject::Create("Skill_StaffCharge")->AddComponent<CountingOnShootSkill>();
    SkillManager* manager = StartRun({}, {});
    manager->AddSkill(ricochet);
    manager->AddSkill(staff);
    manager->AddSkill(ricochet);
    manager->AddSkill(staff);
    manager->AddSkill(Authored("Skill_AttackBoost"));
    EXPECT_EQ(ricochet->added, 2);
    // The shot lists hold one element per point, while PlayerSkills holds one entry per skill with
    // a Quantity: five AddSkill calls give three entries.
    EXPECT_EQ(manager->ProjectileSkills, (std::vector<ProjectileSkill*>{ricochet, ricochet}));
    EXPECT_EQ(manager->OnShootSkills, (std::vector<OnShootSkill*>{staff, staff}));
    ASSERT_EQ(manager->PlayerSkills.size(), 3u);
    EXPECT_EQ(manager->PlayerSkills[0].Quantity, 2);
}

TEST_F(SkillManagerTest, TheRunsEndClearsSkillStatesAndANewRunStartsWithNothing) {
    Skill* attack = Authored("Skill_AttackBoost");
    Skill* haste = Authored("Skill_Haste");
    SkillManager* manager = StartRun({}, {});
    manager->AddSkill(attack);
    manager->AddSkill(haste);
    attack->State["ProjectileCount"] = "3";
    GenericGameEvents::LevelCompleted.Invoke();
    EXPECT_TRUE(attack->State.empty());
    // The end of a level clears the skill's State but leaves its points owned.
    EXPECT_EQ(manager->PlayerSkills[0].Quantity, 1);

    haste->State["ProjectileCount"] = "2";
    GenericGameEvents::GameAbandoned.Invoke();
    EXPECT_TRUE(haste->State.empty());

    // Gone with its scene, the manager no longer listens; the next run owns nothing.
    engine::World::DestroyImmediate(manager->gameObject());
    attack->State["ProjectileCount"] = "4";
    GenericGameEvents::LevelCompleted.Invoke();
    EXPECT_EQ(attack->State.at("ProjectileCount"), "4");
    SkillManager* next = engine::GameObject::Create("Run2")->AddComponent<SkillManager>();
    EXPECT_EQ(SkillManager::Instance(), next);
    EXPECT_TRUE(next->PlayerSkills.empty());
    EXPECT_EQ(SkillManager::GetPlayerSkillCount<Skill>(), 0);
    // The new manager owns nothing and so would not clear this skill; the value would stay on the
    // shared template for later tests.
    attack->State.clear();
}

TEST_F(SkillManagerTest, TheFirstFrameFillsTheListAndAnEmptyWorldDrawsNone) {
    Skill* attack = Authored("Skill_AttackBoost");
    weapon->m_supportedSkills.emplace_back(attack);
    // The weapon supports the skill, but there is neither a manager nor a world entry yet, and the
    // draw must answer null.
    EXPECT_EQ(SkillManager::GetRandomSkill(), nullptr);
    world->Skills.emplace_back(attack);
    engine::GameObject::Create("Run")->AddComponent<SkillManager>();
    // One step is enough for the manager to fill its list; PopulateAvailableSkills is not called
    // here.
    engine::Player::Step();
    ASSERT_EQ(SkillManager::Instance()->AvailableSkills.size(), 1u);
    EXPECT_EQ(SkillManager::GetRandomSkill(), attack);
    WorldManager::set_World(nullptr);
    // The manager is still alive, yet without a current world there is nothing to draw.
    EXPECT_EQ(SkillManager::GetRandomSkill(), nullptr);
}

TEST_F(SkillManagerTest, TheLibraryFindsSkillsByIDAndNamesAnUnknownOne) {
    engine::World::Instantiate(engine::Resources::Load<engine::GameObject>("Templates/Managers/SkillLibrary"));
    ASSERT_NE(SkillLibrary::Instance(), nullptr);
    EXPECT_EQ(SkillLibrary::GetSkillByID("Skill_Piercing"), Authored("Skill_Piercing"));
    EXPECT_EQ(SkillLibrary::GetSkillByID("Skill_Piercing")->Name(), "Piercing Shot");
    EXPECT_EQ(SkillLibrary::GetSkillByID("Skill_Nope"), nullptr);
    // Has to be fatal, because back() on an empty vector is undefined.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), "Couldn't find Skill with ID: Skill_Nope");
}

}  // namespace
