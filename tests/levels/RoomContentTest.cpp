// The rooms' optional content: encounter groups, alternative routes, special
// areas, harvestables, allies and room dressing, built by hand or from the
// shipped templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "combat/Character.h"
#include "combat/Enemy.h"
#include "combat/EnemySpawnGroup.h"
#include "combat/EnemySpawner.h"
#include "economy/Progress.h"
#include "economy/RewardManager.h"
#include "economy/RewardRandom.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "foundation/RandomUtils.h"
#include "foundation/SaveGeneric.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "hero/UserInput.h"
#include "levels/Ally.h"
#include "levels/AlternativeRoute.h"
#include "levels/EnableByChance.h"
#include "levels/EncounterGroup.h"
#include "levels/HarvestableArea.h"
#include "levels/RoomSpecialArea.h"
#include "levels/ToggleObjectByChance.h"
#include "levels/ToggledGroup.h"
#include "levels/TreasureChestArea.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"
#include "ui/UI_Ingame.h"

using engine::GameObject;
using engine::Player;
using engine::Vector3;

namespace {

// Base for the room tests: a hero with a collider and a reward manager, with no room around them.
// Tests hand heroCollider straight to OnTriggerEnter, so no physics overlap has to be staged, and
// read the reward manager's queue to see what was paid.
class RoomContent : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        // The fixed seed repeats the same draws on every run, which the tests that count chance
        // results depend on.
        RandomUtils::m_random.Seed(11);
        GameObject* h = GameObject::Create("Hero");
        heroCollider = h->AddComponent<engine::SphereCollider>();
        hero = h->AddComponent<PlayerIngame>();
        rewards = GameObject::Create("Rewards")->AddComponent<RewardManager>();
    }
    void TearDown() override {
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }

    // The position is set after parenting, so it is relative to the parent and not to the world.
    static GameObject* Child(GameObject* parent, const std::string& name, const Vector3& at = Vector3(0.f)) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(parent->transform(), false);
        g->transform()->set_localPosition(at);
        return g;
    }
    // A spawn point that always creates the small slime.
    static EnemySpawner* Spawner(GameObject* parent, const Vector3& at) {
        auto* s = Child(parent, "SpawnPoint", at)->AddComponent<EnemySpawner>();
        s->m_predefinedEnemyTemplate = engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_SlimeSmall");
        return s;
    }
    // Counts over the whole world, including enemies left from earlier rounds of a loop, so
    // callers compare with a count taken beforehand.
    static int Enemies() { return static_cast<int>(engine::World::FindObjectsOfType<Enemy>().size()); }
    // Turns seconds into frames at 60 a second. The cast drops fractions and the extra frame
    // carries the wait just past the mark: 2 s becomes 121 frames. Two waits in a row therefore
    // add two extra frames.
    static void RunSeconds(float s) { Player::RunFrames(static_cast<int>(s * 60.f) + 1); }
    // A missing template is reported with its path and gives null, so callers that use the result
    // directly need their own assertion first.
    GameObject* Place(const std::string& path, const Vector3& at) {
        auto* t = engine::Resources::Load<GameObject>(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? engine::World::Instantiate(t, at, engine::Quat::Identity()) : nullptr;
    }

    testsupport::TempDataDir data;
    PlayerIngame* hero = nullptr;
    engine::SphereCollider* heroCollider = nullptr;
    RewardManager* rewards = nullptr;
};

// ---- encounters ----

TEST_F(RoomContent, EncounterGroupSwitchesExactlyOneEncounterOnAndItsEnemiesAppearAfterOneSecond) {
    // Gathers the index chosen under each seed. The check after the loop wants at least two
    // different ones, so a group that took the same encounter every time would fail.
    std::set<int> picked;
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        RandomUtils::m_random.Seed(seed);
        GameObject* root = GameObject::Create("Group");
        auto* group = root->AddComponent<EncounterGroup>();
        std::vector<Encounter*> encounters;
        for (int i = 0; i < 3; ++i) {
            GameObject* e = Child(root, "Encounter" + std::to_string(i));
            encounters.push_back(e->AddComponent<Encounter>());
            Spawner(e, Vector3(static_cast<float>(i), 0.f, 5.f));
            // Only the middle encounter gets a second spawn point, so the enemy count also tells
            // whether the right encounter spawned: 2 for index 1, otherwise 1.
            if (i == 1) Spawner(e, Vector3(2.f, 0.f, 6.f));
        }
        encounters[2]->gameObject()->SetActive(false);  // inactive ones take part too
        // Groups of earlier seeds are not removed and their enemies still count, hence the
        // baseline.
        const int before = Enemies();
        group->Initialize();
        ASSERT_EQ(group->m_encounters.size(), 3u);
        // The index stays -1 until an active encounter is found. The assertion that exactly one is
        // on ends the test before -1 could be used as an index further down.
        int on = 0, which = -1;
        for (int i = 0; i < 3; ++i)
            if (encounters[static_cast<size_t>(i)]->gameObject()->activeSelf()) ++on, which = i;
        ASSERT_EQ(on, 1);
        picked.insert(which);
        // Brackets the one-second delay: 55 frames pass with no new enemy, and 13 more make 68,
        // beyond the 60-frame mark.
        RunSeconds(0.9f);
        EXPECT_EQ(Enemies(), before);
        RunSeconds(0.2f);
        const int expected = which == 1 ? 2 : 1;
        EXPECT_EQ(Enemies(), before + expected);
        // The new enemies must also sit below the chosen encounter, which a count over the whole
        // world would not show.
        EXPECT_EQ(static_cast<int>(encounters[static_cast<size_t>(which)]->GetComponentsInChildren<Enemy>(true).size()), expected);
    }
    EXPECT_GT(picked.size(), 1u);
}

// ---- alternative routes ----

class Routes : public RoomContent {
protected:
    // Builds two routes, each a content object with one spawn group and one spawn point. Routes
    // and groups are filled in the same order, so one index addresses the route, its content and
    // its group throughout these tests.
    void SetUp() override {
        RoomContent::SetUp();
        GameObject* root = GameObject::Create("Route");
        routes = root->AddComponent<AlternativeRoute>();
        for (int i = 0; i < 2; ++i) {
            GameObject* content = Child(root, "Route" + std::to_string(i));
            GameObject* g = Child(content, "SpawnGroup", Vector3(0.f, 0.f, 4.f));
            groups.push_back(g->AddComponent<EnemySpawnGroup>());
            Spawner(g, Vector3(0.f));
            AlternativeRoute::Route r;
            r.Index = i;
            r.Content = content;
            routes->m_routes.push_back(r);
        }
    }
    // The trigger needs no collider of its own, because the tests call OnTriggerEnter themselves.
    AlternativeRoute_Trigger* Trigger(int index, bool multi) {
        auto* t = GameObject::Create("Trigger")->AddComponent<AlternativeRoute_Trigger>();
        t->m_alternativeRoute = routes;
        t->m_index = index;
        t->m_multiActivatable = multi;
        return t;
    }
    bool Shown(int i) const { return routes->m_routes[static_cast<size_t>(i)].Content->activeSelf(); }

    AlternativeRoute* routes = nullptr;
    std::vector<EnemySpawnGroup*> groups;
};

TEST_F(Routes, AllRoutesStayShownUntilATriggerCommitsOneAfterItsDelay) {
    routes->Initialize();
    EXPECT_TRUE(Shown(0) && Shown(1));
    // Waits well past the one-second commit delay to show that setting up the routes starts no
    // countdown and wakes no group.
    RunSeconds(2.f);
    EXPECT_FALSE(groups[0]->m_activated || groups[1]->m_activated);

    AlternativeRoute_Trigger* right = Trigger(1, false);
    GameObject* stranger = GameObject::Create("Crate");
    right->OnTriggerEnter(stranger->AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(right->m_activated);  // only the hero commits
    right->OnTriggerEnter(heroCollider);
    // The commit is delayed, not immediate: after 55 frames both routes are still visible, and
    // after 68 only route 1 is. Hiding route 0 must not wake its group either.
    RunSeconds(0.9f);
    EXPECT_TRUE(Shown(0) && Shown(1));
    RunSeconds(0.2f);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(groups[0]->m_activated);
    EXPECT_TRUE(groups[1]->m_activated);
}

// Walks through route 0, then route 1, then tries both triggers again. Each wait of 1.1 s is 67
// frames, enough for one commit to take effect.
TEST_F(Routes, ATriggerFiresOnceUnlessMultiActivatableAndEachRouteSpawnsOnce) {
    routes->Initialize();
    AlternativeRoute_Trigger* once = Trigger(0, false);
    AlternativeRoute_Trigger* back = Trigger(1, true);
    once->OnTriggerEnter(heroCollider);
    RunSeconds(1.1f);
    ASSERT_TRUE(Shown(0));
    back->OnTriggerEnter(heroCollider);
    RunSeconds(1.1f);
    ASSERT_TRUE(Shown(1));
    // This trigger has m_multiActivatable off, so its second entry must leave route 1 in place.
    // Had it fired, route 0 would be shown again after the wait.
    once->OnTriggerEnter(heroCollider);  // not again
    RunSeconds(1.1f);
    EXPECT_TRUE(Shown(1));
    EXPECT_FALSE(Shown(0));
    // Taken after both routes have been committed, so any later rise could only come from a
    // repeated spawn.
    const int spawned = Enemies();
    back->OnTriggerEnter(heroCollider);  // again: the route is shown, its enemies are not spawned twice
    // Long enough for the repeated commit to run and for extra enemies to turn up in the count.
    RunSeconds(2.5f);
    EXPECT_TRUE(routes->m_routes[1].m_enemiesSpawned);
    EXPECT_EQ(Enemies(), spawned);
}

TEST_F(Routes, TheArenaStartCommitsItsRouteOnceAndAResumedArenaBypassesTheSet) {
    auto* arenaTrigger = GameObject::Create("Arena")->AddComponent<AlternativeRoute_BattleArenaTrigger>();
    arenaTrigger->m_alternativeRoute = routes;
    arenaTrigger->m_index = 1;
    routes->Initialize();
    // Both calls fall in the same frame, and route 1 is still committed after the usual second.
    arenaTrigger->Activate();
    arenaTrigger->Activate();
    RunSeconds(0.9f);
    EXPECT_TRUE(Shown(0));
    RunSeconds(0.2f);
    EXPECT_FALSE(Shown(0));
    EXPECT_TRUE(groups[1]->m_activated);

    // A resumed run: the arena is created completed before the room sets up its routes.
    GameObject* root = GameObject::Create("Route2");
    auto* resumed = root->AddComponent<AlternativeRoute>();
    GameObject* content = Child(root, "Route0");
    auto* group = Child(content, "SpawnGroup")->AddComponent<EnemySpawnGroup>();
    Spawner(group->gameObject(), Vector3(0.f));
    GameObject* other = Child(root, "Route1");
    // Only Content is filled in, and the trigger below keeps its default index. The expectations
    // are that the first route stays visible and the second is hidden.
    resumed->m_routes = {AlternativeRoute::Route(), AlternativeRoute::Route()};
    resumed->m_routes[0].Content = content;
    resumed->m_routes[1].Content = other;
    auto* bypass = GameObject::Create("Arena2")->AddComponent<AlternativeRoute_BattleArenaTrigger>();
    bypass->m_alternativeRoute = resumed;
    // Must come before Initialize, as that is the order being tested. Initialize then finds the
    // set bypassed and leaves m_initialized false, while the first route is already the only one
    // shown.
    bypass->Bypass();
    resumed->Initialize();
    EXPECT_TRUE(resumed->m_bypassed);
    EXPECT_FALSE(resumed->m_initialized);
    EXPECT_TRUE(content->activeSelf());
    EXPECT_FALSE(other->activeSelf());
    bypass->Activate();  // the fight of a completed arena does not start it again
    // Outlasts the commit delay, so a countdown started by Activate would have woken the group by
    // now. The route stays open to walk through, but its enemies do not come back.
    RunSeconds(2.f);
    EXPECT_FALSE(group->m_activated);
}

TEST_F(Routes, ChosenAtSetUpOnlyOneRouteIsShownAndAwake) {
    // With this flag the choice falls inside Initialize itself, so the checks follow at once, with
    // no trigger and no delay.
    routes->m_initializeOnStart = true;
    routes->Initialize();
    routes->Initialize();  // a second set-up does nothing
    // Two unequal flags mean exactly one route is shown. Which one is left to the draw, and the
    // following lines work out the index from the result.
    ASSERT_NE(Shown(0), Shown(1));
    const int chosen = Shown(0) ? 0 : 1;
    EXPECT_TRUE(groups[static_cast<size_t>(chosen)]->m_activated);
    EXPECT_FALSE(groups[static_cast<size_t>(1 - chosen)]->m_activated);
}

// ---- special areas and harvestables ----

TEST_F(RoomContent, AChestExistsByItsChance) {
    struct Case {
        float chance;
        int minShown, maxShown;
    };
    // At 0.5, about 100 of 200 chests should show. The band of 30 either way is roughly four
    // standard deviations (about 7 each), wide enough for chance yet narrow enough to catch a
    // wrong probability. At 0 and 1 the result must be exact.
    const Case cases[] = {{0.f, 0, 0}, {0.5f, 70, 130}, {1.f, 200, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chance " << c.chance);
        int shown = 0;
        for (int i = 0; i < 200; ++i) {
            auto* area = GameObject::Create("Chest")->AddComponent<TreasureChestArea>();
            area->m_spawnChance = c.chance;
            area->Initialize();
            if (area->gameObject()->activeSelf()) ++shown;
            // Each area goes as soon as it has been read, so the 600 chests of the three cases do
            // not pile up in the world.
            engine::World::Destroy(area->gameObject());
        }
        EXPECT_GE(shown, c.minShown);
        EXPECT_LE(shown, c.maxShown);
    }
}

TEST_F(RoomContent, TheShippedChestOpensAndQueuesItsRewardOnceForTheHeroOnly) {
    GameObject* chest = Place("Templates/Props/TreasureChestArea", Vector3(0.f, 0.f, 5.f));
    ASSERT_TRUE(chest);
    auto* area = chest->GetComponent<TreasureChestArea>();
    Player::Step();  // start: the reward is created below the area
    ASSERT_TRUE(area->m_reward);
    EXPECT_EQ(area->m_reward->transform()->parent(), chest->transform());
    // A foreign collider must not use up the chest: m_triggered stays false, so the hero can still
    // open it afterwards.
    area->OnTriggerEnter(GameObject::Create("Crate")->AddComponent<engine::BoxCollider>());
    EXPECT_FALSE(area->m_triggered);
    area->OnTriggerEnter(heroCollider);
    ASSERT_TRUE(area->m_triggered);
    // Read after the first entry. The second entry has to leave the queue at exactly this size.
    const size_t queued = rewards->m_pendingRewards.size();
    EXPECT_GE(queued, 1u);  // the coins always drop
    EXPECT_TRUE(area->m_animator->IsPlaying("TreasureChest_Open"));
    area->OnTriggerEnter(heroCollider);
    EXPECT_EQ(rewards->m_pendingRewards.size(), queued);
}

TEST_F(RoomContent, ARescueEnteredTwiceCountsTheVillagerAndPaysOnce) {
    GameObject* rescue = Place("Templates/Props/RescueArea", Vector3(0.f, 0.f, 5.f));
    ASSERT_TRUE(rescue);
    auto* area = rescue->GetComponent<RescueArea>();
    // The first frame creates the reward, and the entries below need it to exist.
    Player::Step();
    ASSERT_TRUE(area->m_rewardRescue);
    // Compared as a difference, so the test does not depend on the counter starting at zero.
    const int saved = Progress::VillagersSaved();
    area->OnTriggerEnter(heroCollider);
    const size_t queued = rewards->m_pendingRewards.size();
    area->OnTriggerEnter(heroCollider);
    EXPECT_EQ(Progress::VillagersSaved(), saved + 1);
    EXPECT_GE(queued, 1u);
    EXPECT_EQ(rewards->m_pendingRewards.size(), queued);
}

TEST_F(RoomContent, AHarvestableBlastedAndTouchedInOneFrameIsHarvestedOnceAndRemovedLater) {
    GameObject* bush = Place("Templates/Props/Harvestable_Bush", Vector3(0.f, 0.f, 5.f));
    ASSERT_TRUE(bush);
    auto* area = bush->GetComponent<HarvestableArea>();
    Player::Step();
    ASSERT_TRUE(area->m_reward);
    area->Harvest();                      // the area blast
    area->OnTriggerEnter(heroCollider);   // the hero's touch, same frame
    // The blast and the touch have both happened by now with no frame between them. The further
    // Harvest must add nothing to this number.
    const size_t queued = rewards->m_pendingRewards.size();
    area->Harvest();
    EXPECT_TRUE(area->m_harvested);
    EXPECT_EQ(rewards->m_pendingRewards.size(), queued);
    // A Ref turns false once its object is destroyed, whereas the raw pointer would be left
    // dangling.
    engine::Ref<GameObject> ref(bush);
    // Brackets the removal: the bush is still there after 169 frames (about 2.8 s) and gone after
    // 25 more, at about 3.2 s.
    RunSeconds(2.8f);
    EXPECT_TRUE(ref);
    RunSeconds(0.4f);
    EXPECT_FALSE(ref);
}

// ---- allies ----

class Allies : public RoomContent {
protected:
    // Adds what an ally needs: a hero target that can be set by hand, a popup for the offer, and
    // user input that can be locked. The ally comes from its shipped template, but its activation
    // event opens the popup of this fixture.
    void SetUp() override {
        RoomContent::SetUp();
        detection = hero->gameObject()->AddComponent<PlayerRangeDetection>();
        // Left enabled, the component could replace the NearestCharacter that the tests assign.
        detection->set_enabled(false);  // the target is set by hand
        hero->Detection = detection;
        GameObject* uiObject = GameObject::Create("UI");
        manager = uiObject->AddComponent<PopupManager>();
        uiObject->AddComponent<UI_Ingame>();
        GameObject* p = Child(uiObject, "Offer");
        // The object stays inactive until its popup has its animation, so the component does not
        // wake half set up.
        p->SetActive(false);
        offer = p->AddComponent<Popup>();
        GameObject* content = Child(p, "Content");
        offer->SetClips(content->AddComponent<engine::Animation>(), nullptr, nullptr);
        p->SetActive(true);
        GameObject* input = GameObject::Create("Input");
        input->AddComponent<UserInput>();
        // Input starts enabled, so a later false shows that the ally took it away.
        UserInput::SetInputEnabled(true);
        ally = Place("Templates/Allies/Ally_Healer", Vector3(2.f, 0.f, 10.f))->GetComponent<Ally>();
        // The template's own listeners must go first, otherwise they would run next to the one
        // added below.
        ally->m_activationEvent.calls.clear();  // the offer screen is this test's popup
        ally->m_activationEvent.AddListener([this] { manager->OpenPopup(offer, false, false); });
        enemy = GameObject::Create("Enemy")->AddComponent<Character>();
    }
    // The ally stands at (2, 0, 10). With z at 10 the hero is 2 units away and within its radius;
    // with z at 0 the distance is about 10.2, out of reach.
    void HeroAt(float z) { hero->transform()->set_position(Vector3(0.f, 0.f, z)); }

    PlayerRangeDetection* detection = nullptr;
    PopupManager* manager = nullptr;
    Popup* offer = nullptr;
    Ally* ally = nullptr;
    Character* enemy = nullptr;
};

TEST_F(Allies, AnAllyWaitsWhileAnEnemyIsTheHerosTargetEvenInsideItsRadius) {
    HeroAt(0.f);
    Player::RunFrames(5);
    EXPECT_FALSE(ally->m_activated);  // out of reach
    // Set before the hero moves in. The other way round, a frame inside the radius without a
    // target would activate the ally.
    detection->NearestCharacter = enemy;
    HeroAt(10.f);
    Player::RunFrames(30);
    EXPECT_FALSE(ally->m_activated);
    EXPECT_TRUE(ally->m_animator->IsPlaying("Ally_IdleScared"));
    // An empty Ref clears the target. The hero is already inside the radius, so a single frame is
    // enough to activate the ally, which locks the input in that same frame.
    detection->NearestCharacter = engine::Ref<Character>();  // the enemy died or left
    Player::Step();
    EXPECT_TRUE(ally->m_activated);
    EXPECT_FALSE(UserInput::Instance()->InputEnabled);
}

TEST_F(Allies, TheOfferOpensAfterTheActivationClipAndTheAllyLeavesOnlyOnceEveryPopupIsClosed) {
    HeroAt(10.f);
    Player::Step();
    ASSERT_TRUE(ally->m_activated);
    // Brackets the 0.8 s clip: 43 frames are about 0.7 s, and 13 more bring it past 0.9 s.
    RunSeconds(0.7f);
    EXPECT_FALSE(offer->IsOpen());  // the activation clip plays 0.8 s
    RunSeconds(0.2f);
    ASSERT_TRUE(offer->IsOpen());
    GameObject* model = ally->m_animator->gameObject();
    // Far longer than the 0.6 s disappear clip, so the model would be gone if the ally did not
    // wait for the open popup.
    RunSeconds(3.f);
    EXPECT_TRUE(model->activeSelf());
    manager->CloseTopPopup();
    // Closing may take several frames. The limit of 120, about 2 s, turns a popup that never
    // closes into a failed assertion instead of an endless loop.
    for (int i = 0; i < 120 && offer->IsOpen(); ++i) Player::Step();
    ASSERT_FALSE(offer->IsOpen());
    RunSeconds(0.5f);
    EXPECT_TRUE(model->activeSelf());  // the disappear clip plays 0.6 s
    RunSeconds(0.2f);
    EXPECT_FALSE(model->activeSelf());
}

TEST_F(Allies, AnOfferThatNeverOpensGivesTheInputBack) {
    offer->SetReadiness(false);  // the open is refused
    HeroAt(10.f);
    // Covers the 0.8 s activation clip and the refused opening after it. No popup will ever close
    // here, so the ally has to return the input without waiting for one.
    RunSeconds(2.f);
    EXPECT_FALSE(offer->IsOpen());
    EXPECT_TRUE(UserInput::Instance()->InputEnabled);
}

TEST_F(Allies, AnOfferWaitsForAPopupAlreadyShowingThenOpens) {
    // A level-up card shows as the activation clip ends: the offer comes after it, not never.
    GameObject* p = Child(manager->gameObject(), "LevelUp");
    p->SetActive(false);
    Popup* card = p->AddComponent<Popup>();
    card->SetClips(Child(p, "Content")->AddComponent<engine::Animation>(), nullptr, nullptr);
    p->SetActive(true);
    Player::Step();
    HeroAt(10.f);
    Player::Step();
    ASSERT_TRUE(ally->m_activated);
    // The card opens about 0.5 s into the 0.8 s clip, so it is already showing when the ally asks
    // for its offer. The second that follows runs past that request.
    RunSeconds(0.5f);
    manager->OpenPopup(card, false, false);
    RunSeconds(1.f);
    ASSERT_TRUE(card->IsOpen());
    EXPECT_FALSE(offer->IsOpen());
    // Only the card is open at this point, so it is the one closed. The loop then gives the
    // waiting offer up to 120 frames to appear.
    manager->CloseTopPopup();
    for (int i = 0; i < 120 && !offer->IsOpen(); ++i) Player::Step();
    EXPECT_TRUE(offer->IsOpen());
    EXPECT_FALSE(card->IsOpen());
    EXPECT_FALSE(UserInput::Instance()->InputEnabled);  // until the offer closes
}

TEST_F(Allies, AnAllyExistsByItsChance) {
    struct Case {
        float chance;
        bool kept;
    };
    for (const Case& c : {Case{1.f, true}, Case{0.f, false}}) {
        SCOPED_TRACE(testing::Message() << "chance " << c.chance);
        auto* other = GameObject::Create("Ally")->AddComponent<Ally>();
        // Set before the first frame, since the ally decides whether to stay within the two frames
        // that follow. The Ref shows the outcome even when the object is gone.
        other->m_chanceOfExisting = c.chance;
        engine::Ref<GameObject> ref(other->gameObject());
        Player::RunFrames(2);
        EXPECT_EQ(static_cast<bool>(ref), c.kept);
    }
}

// ---- room dressing ----

TEST_F(RoomContent, AToggledGroupShowsOneChildAndAnEmptyGroupLogsAndShowsNothing) {
    for (int children : {1, 3}) {
        SCOPED_TRACE(testing::Message() << children << " children");
        GameObject* root = GameObject::Create("Group");
        // Children start alternately on and off. With three, the first and last are on, so the
        // group has to switch at least one off; a single child must simply end up on.
        for (int i = 0; i < children; ++i) Child(root, "Decor" + std::to_string(i))->SetActive(i % 2 == 0);
        root->AddComponent<ToggledGroup>()->Initialize();
        int on = 0;
        for (engine::Transform* t : root->transform()->children()) on += t->gameObject()->activeSelf() ? 1 : 0;
        EXPECT_EQ(on, 1);
    }
    GameObject::Create("Empty")->AddComponent<ToggledGroup>()->Initialize();
    // Exactly one warning in total also proves that the two filled groups above logged none.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings.front().find("no child"), std::string::npos);
}

TEST_F(RoomContent, AToggleByChanceKeepsItsFirstChoiceAndAnEmptyPoolLogsOnce) {
    GameObject* root = GameObject::Create("Toggle");
    auto* toggle = root->AddComponent<ToggleObjectByChance>();
    for (int i = 0; i < 4; ++i) toggle->m_objectPool.emplace_back(Child(root, "Prop" + std::to_string(i)));
    toggle->Initialize();
    std::vector<bool> first;
    // Remembers the first draw for each object. After five more calls the same object must still
    // be the one shown.
    for (const auto& o : toggle->m_objectPool) first.push_back(o->activeSelf());
    EXPECT_EQ(std::count(first.begin(), first.end(), true), 1);
    for (int i = 0; i < 5; ++i) toggle->Initialize();
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(toggle->m_objectPool[i]->activeSelf(), first[i]);

    auto* empty = GameObject::Create("Empty")->AddComponent<ToggleObjectByChance>();
    empty->Initialize();
    // The second call on the empty pool must stay silent, leaving a single warning.
    empty->Initialize();
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(RoomContent, EnableByChanceKeepsSwitchesOffOrDestroysAtWake) {
    struct Case {
        float chance;
        bool destroy;
        bool alive, active;
    };
    // Values are chance, destroy, alive, active. The destroy flag matters only when the draw
    // fails: at chance 0 the object is removed with it, and merely switched off without it.
    const Case cases[] = {{1.f, false, true, true}, {1.f, true, true, true}, {0.f, false, true, false}, {0.f, true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chance " << c.chance << " destroy " << c.destroy);
        GameObject* g = GameObject::Create("Decor");
        // Inactive while it is being set up, because the draw happens on waking and must see the
        // chance and destroy values assigned below.
        g->SetActive(false);
        auto* e = g->AddComponent<EnableByChance>();
        e->m_chance = c.chance;
        e->m_destroyDisabled = c.destroy;
        engine::Ref<GameObject> ref(g);
        g->SetActive(true);  // wakes
        Player::Step();
        ASSERT_EQ(static_cast<bool>(ref), c.alive);
        // In the destroyed case there is no object left to ask, so only survivors have their
        // active state compared.
        if (ref) EXPECT_EQ(ref->activeSelf(), c.active);
    }
}

}  // namespace
