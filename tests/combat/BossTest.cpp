// Quest bosses: the phase cycle, death and its clean-up, and the attack kinds' geometry and timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "CombatFixture.h"
#include "combat/Attack.h"
#include "combat/BossAttack.h"
#include "combat/Enemy.h"
#include "combat/EnemyBehaviour.h"
#include "combat/QuestBoss.h"
#include "economy/Progress.h"
#include "economy/RewardRandom.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "foundation/GameManager.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "hero/PlayerIngame.h"
#include "hero/Projectile.h"
#include "levels/LevelTestWorlds.h"
#include "levels/QuestArena.h"
#include "levels/QuestEndPedestal.h"

using engine::GameObject; using engine::Vector3;

// A reward that counts how often it is queued.
class BossDeathReward : public RewardRandom {
    ENGINE_TYPE(BossDeathReward, RewardRandom)
public:
    // Static, so the count does not depend on which instance the boss queues; the fixture sets it
    // back to 0 before each test.
    static inline int queued = 0;
    // Only counts, and leaves out the base behaviour, so no real reward is queued.
    void AddPendingReward(bool) override { ++queued; }
    static void Reflect(engine::TypeBuilder<BossDeathReward>&) {}
};
ENGINE_REGISTER(BossDeathReward);

// An attack primitive that counts team performs.
class CountingAttack : public Attack {
    ENGINE_TYPE(CountingAttack, Attack)
public:
    // Kept per instance, so a test reads it from the very attack it handed to the boss.
    int performs = 0;
    void Perform(Team) override { ++performs; }
    static void Reflect(engine::TypeBuilder<CountingAttack>&) {}
};
ENGINE_REGISTER(CountingAttack);

namespace {

using combattest::CombatTest;

// Puts together a boss arena in code instead of loading one, so each test chooses the number of
// phases, the step length and the attacks. MakeBoss wires and activates the parts, AddAttack hangs
// attacks below the boss, and Start takes the arena into battle. Tests then run a few frames, as
// the boss needs three to awaken.
class BossTest : public CombatTest {
protected:
    void SetUp() override {
        CombatTest::SetUp();
        // A fixed seed, so that random picks repeat from run to run.
        engine::Random::InitState(5);
        BossDeathReward::queued = 0;
        // Completed levels are kept in statics and suppress the boss reward, so a leftover entry
        // would change the reward counts. They are cleared again in TearDown.
        Progress::Reset();
        WorldManager::set_World(GameObject::Create("Forest")->AddComponent<::World>());  // a run needs a world
        GameObject* g = GameObject::Create("GameManager");
        g->AddComponent<GameManager>();
    }
    void TearDown() override {
        Progress::Reset();
        WorldManager::ResetStatics();
        CombatTest::TearDown();
    }

    // Plain pointers into the scene that own nothing, valid only while the scene lives. The index
    // in phases is also the phase's index in the boss's sequence.
    struct Rig {
        QuestArena* arena = nullptr;
        QuestBoss* boss = nullptr;
        QuestBossBehaviourSequence* seq = nullptr;
        std::vector<QuestBossBehaviourSequence_State*> phases;
        GameObject* content = nullptr;
        GameObject* attacks = nullptr;
    };

    // A boss arena holding one boss with `phaseCount` phases of one step each.
    Rig MakeBoss(int phaseCount, float stepDuration, bool withReward = true) {
        Rig r;
        engine::BuildScope scope;
        GameObject* arena = GameObject::Create("Arena");
        r.arena = arena->AddComponent<QuestArena>();
        GameObject* root = GameObject::Create("Boss");
        root->transform()->SetParent(arena->transform(), false);
        r.content = GameObject::Create("Content");
        r.content->transform()->SetParent(root->transform(), false);
        r.attacks = GameObject::Create("Attacks");
        r.attacks->transform()->SetParent(root->transform(), false);
        r.boss = root->AddComponent<QuestBoss>();
        r.boss->ID = "Boss_TreeGuardian";
        r.boss->Team = Team::Enemy;
        root->AddComponent<engine::CapsuleCollider>();
        r.seq = root->AddComponent<QuestBossBehaviourSequence>();
        // The content is what stays hidden until the boss has awakened.
        r.seq->m_content = r.content;
        r.boss->BehaviourSequence = r.seq;
        for (int i = 0; i < phaseCount; ++i) {
            GameObject* p = GameObject::Create("Phase_" + std::to_string(i));
            p->transform()->SetParent(root->transform(), false);
            auto* state = p->AddComponent<QuestBossBehaviourSequence_State>();
            state->m_animationSequence.resize(1);
            // Each phase has a single step, so the step length is also the time from one phase to
            // the next.
            state->m_animationSequence[0].Duration = stepDuration;
            r.phases.push_back(state);
            r.seq->m_sequence.emplace_back(state);
        }
        if (withReward) {
            GameObject* reward = GameObject::Create("Reward");
            reward->transform()->SetParent(arena->transform(), false);
            // Kept inactive because it serves as a template and should not act in the scene
            // itself.
            reward->SetActive(false);
            // Without this field set, a dying boss reports an error about the missing reward,
            // which one of the tests relies on.
            r.boss->m_rewardOnDeathTemplate = reward->AddComponent<BossDeathReward>();
        }
        // Comes last, after the phases, content and reward are wired, so the scripts find complete
        // references when they wake.
        engine::World::Activate(arena);
        return r;
    }

    template <class T>
    T* AddAttack(Rig& r, const std::string& name) {
        GameObject* g = GameObject::Create(name);
        // Parented before the component is added, so the attack already sits below its boss and
        // arena when it is created.
        g->transform()->SetParent(r.attacks->transform(), false);
        return g->AddComponent<T>();
    }

    PlayerIngame* MakeHero(const Vector3& at) {
        GameObject* g = GameObject::Create("Hero");
        g->transform()->set_position(at);
        auto* hero = g->AddComponent<PlayerIngame>();
        hero->Team = Team::Ally;
        // The qualified name calls the Destroyable version directly and skips an override in
        // PlayerIngame, so the hero gets his team and life state without the rest of the hero's
        // own set-up.
        hero->Destroyable::Initialize(Team::Ally, 0.f);
        hero->SetHP(1000.f, 1000.f);
        hero->m_reviveTimer = 100.f;
        hero->m_damageTimer = 100.f;
        return hero;
    }

    // A placed enemy from its template, brought to life with the given appear delay.
    Enemy* SpawnEnemy(const std::string& id, const Vector3& at, float delay) {
        auto* t = engine::Resources::Load<GameObject>("Templates/Enemies/" + id);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in
        // a function that returns one.
        EXPECT_NE(t, nullptr);
        Enemy* e = engine::World::Instantiate(t, at, engine::Quat::Identity())->GetComponent<Enemy>();
        // The delay decides which kind of enemy a test gets: with 0 it is fighting after a couple
        // of frames, with 5 it is still appearing for the whole test.
        e->Initialize(Team::Enemy, delay);
        return e;
    }

    Projectile* ProjectileTemplate(const std::string& name) {
        auto* t = engine::Resources::Load<GameObject>("Templates/Projectiles/" + name);
        EXPECT_NE(t, nullptr);
        // This is the component on the shared template, not a copy, so tests should instantiate it
        // or hand it to an attack rather than change it. It is null when the template is missing.
        return t ? t->GetComponent<Projectile>() : nullptr;
    }

    void Start(Rig& r) {
        // The order is fixed: the arena is initialized as pending, then started, and only then
        // does the battle begin. Enemies added to an arena that has not gone through this are not
        // listed.
        r.arena->Initialize(Arena::STATE::Pending);
        r.arena->OnArenaStart();
        r.arena->ActivateBattle();
    }
};

TEST_F(BossTest, AwakensThreeFramesAfterItsEventThenCyclesPhasesFromTheAuthoredIndex) {
    Rig r = MakeBoss(3, 0.5f);
    // The cycle must begin at this index and wrap round: 2, then 0, 1 and 2 again.
    r.seq->m_sequenceIndex = 2;
    EXPECT_FALSE(r.content->activeSelf());  // hidden when it wakes
    std::vector<int> order;
    // Captures i by value, because the listeners run long after the loop has ended.
    for (int i = 0; i < 3; ++i) r.phases[static_cast<size_t>(i)]->m_event.AddListener([&order, i] { order.push_back(i); });
    int awakes = 0;
    r.seq->m_eventOnAwake.AddListener([&] { ++awakes; });

    // The delay of 5 s has no effect on the awakening, which still comes three frames after
    // Activate. Until then the boss is alive but cannot be targeted.
    r.boss->Initialize(Team::Enemy, 5.f);
    EXPECT_TRUE(r.boss->Alive);
    EXPECT_FALSE(r.boss->Targetable);
    r.boss->Activate();
    EXPECT_EQ(awakes, 1);
    // Two frames pass without a change; the third shows the content, makes the boss targetable and
    // starts the first phase, all in the same frame.
    for (int f = 0; f < 2; ++f) {
        engine::Player::Step(0.02);
        EXPECT_FALSE(r.boss->Targetable);
        EXPECT_FALSE(r.content->activeSelf());
    }
    engine::Player::Step(0.02);
    EXPECT_TRUE(r.boss->Targetable);
    EXPECT_TRUE(r.content->activeSelf());
    EXPECT_EQ(order, std::vector<int>({2}));
    // With steps of 0.5 s, phases start at 0, 0.5, 1.0 and 1.5 s, so 1.7 s gives four entries and
    // stops well before the fifth at 2.0 s.
    RunSeconds(1.7f);
    EXPECT_EQ(order, std::vector<int>({2, 0, 1, 2}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(BossTest, AnAwakeClipDelaysTargetingByItsLengthAndStepsCrossFadeTheirClips) {
    Rig r = MakeBoss(1, 1.f);
    auto* anim = r.content->AddComponent<engine::Animation>();
    r.seq->m_animator = anim;
    r.seq->m_clipAwake = MakeClip("Boss_Awake", 0.5f, engine::WrapMode::Once);
    r.phases[0]->m_animator = anim;
    r.phases[0]->m_animationSequence[0].Clip = MakeClip("Boss_Attack", 1.f, engine::WrapMode::Loop);
    r.boss->Initialize(Team::Enemy, 0.f);
    r.boss->Activate();
    // The three frames of the awakening are over, but with an awake clip set the boss is not yet
    // targetable: the clip has to play out first.
    engine::Player::RunFrames(3);
    EXPECT_TRUE(anim->IsPlaying("Boss_Awake"));
    EXPECT_FALSE(r.boss->Targetable);
    // Just past the clip's 0.5 s, when the boss becomes targetable and the first phase has taken
    // over the animation.
    RunSeconds(0.55f);
    EXPECT_TRUE(r.boss->Targetable);
    EXPECT_TRUE(anim->IsPlaying("Boss_Attack"));
}

TEST_F(BossTest, MissingPhasesRewardAndArenaAreReportedNotFatal) {
    Rig r = MakeBoss(0, 0.f, false);
    // Outside any arena: take the boss out of it.
    r.boss->transform()->SetParent(nullptr, true);
    // Called directly, since there is no arena left to start the boss.
    r.boss->Initialize(Team::Enemy, 0.f);
    r.boss->Activate();
    engine::Player::RunFrames(10);
    // A boss without phases still awakens; the error is reported in addition.
    EXPECT_TRUE(r.boss->Targetable);
    r.boss->SystemKill();
    engine::Player::RunFrames(2);
    EXPECT_FALSE(r.boss->Alive);
    // Looks for a part of the text in all recorded errors, so neither their order nor the rest of
    // their wording matters.
    const auto has = [&](const std::string& what) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(what) != std::string::npos; });
    };
    EXPECT_TRUE(has("no phases"));
    EXPECT_TRUE(has("no death reward"));
    EXPECT_TRUE(has("outside a boss arena"));
}

TEST_F(BossTest, DeathKillsFightingEnemiesSparesAppearingOnesClearsShotsAndStopsTheCycle) {
    Rig r = MakeBoss(2, 0.4f);
    Start(r);
    engine::Player::RunFrames(5);
    Enemy* fighting = SpawnEnemy("Enemy_Slime", {4, 0, 0}, 0.f);
    engine::Player::RunFrames(2);
    // Made two frames after the other slime and with a long delay, so at the boss's death one is
    // fighting and the other still appearing. The two assertions below confirm that before the
    // kill.
    Enemy* appearing = SpawnEnemy("Enemy_Slime", {-4, 0, 0}, 5.f);
    ASSERT_TRUE(fighting->Behaviour()->BehaviourEnabled);
    ASSERT_FALSE(appearing->Behaviour()->BehaviourEnabled);
    Projectile* shot = ProjectileTemplate("Fireball")->Instantiate({0, 1, 8}, engine::Quat::Identity());
    // Of the hero's team and flying away from the boss, so the shot can only vanish because the
    // death clears it.
    shot->Initialize(Vector3(0, 0, 1), AttackData::GetData(Team::Ally, 1.f, 0.f, DamageSourceType::Ranged));
    // The shot is marked as not open to forced destruction, and the boss's death must remove it
    // all the same.
    shot->m_allowForcedDestroy = false;
    int phaseEvents = 0;
    // Added once the phases are already running, with no frame before the kill, so the count
    // covers only events after the death.
    for (auto* p : r.phases) p->m_event.AddListener([&] { ++phaseEvents; });
    int deaths = 0;
    r.seq->m_eventOnDeath.AddListener([&] { ++deaths; });

    r.boss->SystemKill();
    // No frame has run since the kill: the enemies, the shot, the death event and the reward are
    // all dealt with inside SystemKill. Only the colliders are given two frames.
    EXPECT_FALSE(fighting->Alive);
    EXPECT_TRUE(appearing->Alive);
    EXPECT_FALSE(shot->gameObject()->activeSelf());
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(BossDeathReward::queued, 1);
    engine::Player::RunFrames(2);
    EXPECT_TRUE(r.boss->GetComponentsInChildren<engine::Collider>(true).empty());
    // At 0.4 s a step, a cycle that went on would raise about five phase events in this time.
    RunSeconds(2.f);
    EXPECT_EQ(phaseEvents, 0);
    EXPECT_FALSE(r.seq->m_behaviourSequence.IsRunning());
}

TEST_F(BossTest, ABossOfACompletedLevelPaysNoReward) {
    ::World* forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
    Level* level = leveltest::AddLevel(forest, "Forest_01", {}, "Forest_Boss_01");
    WorldManager::set_World(forest);
    WorldManager::set_Level(level);
    // The completion is stored under the name built from both world and level, so both have to be
    // current when the boss dies for the reward to be held back.
    Progress::CompletedLevels.push_back(Progress::CompletionName(forest, level));
    Rig r = MakeBoss(1, 1.f);
    Start(r);
    engine::Player::RunFrames(5);
    r.boss->SystemKill();
    EXPECT_EQ(BossDeathReward::queued, 0);
}

TEST_F(BossTest, MoveAndShootDoNothingOnceTheBossIsDead) {
    Rig r = MakeBoss(1, 1.f);
    auto* move = AddAttack<BossAttack_MoveTo>(r, "MoveTo");
    GameObject* node = GameObject::Create("Node");
    node->transform()->set_position({5, 0, 5});
    move->m_positionNodes = {node->transform()};
    move->m_moveTime = 0.5f;
    auto* shoot = AddAttack<BossAttack_Shoot>(r, "Shoot");
    auto* primitive = shoot->gameObject()->AddComponent<CountingAttack>();
    // Links the boss attack to the counting primitive, so a shot is seen as one more perform
    // instead of as projectiles.
    shoot->m_attack = primitive;
    Start(r);
    engine::Player::RunFrames(5);

    shoot->Attack();
    EXPECT_EQ(primitive->performs, 1);
    move->Attack();
    // Twice the move time of 0.5 s, so the walk is finished and the boss stands on the node.
    RunSeconds(1.f);
    EXPECT_NEAR(engine::Vec3::Distance(r.boss->transform()->position(), {5, 0, 5}), 0.f, 1e-4f);

    r.boss->SystemKill();
    const Vector3 at = r.boss->transform()->position();
    // Both attacks are still called directly after the death, so it is they that must check the
    // boss and not the phase cycle, which no longer runs.
    shoot->Attack();
    move->Attack();
    RunSeconds(1.f);
    EXPECT_EQ(primitive->performs, 1);
    EXPECT_EQ(r.boss->transform()->position(), at);
    EXPECT_EQ(move->m_posIndex, 0);  // walked once, then not again
}

TEST_F(BossTest, EvenStraightRowsSpreadOverTheBoxAndAShotWhoseBossDiedFiresNothing) {
    Rig r = MakeBoss(1, 1.f);
    auto* row = AddAttack<BossAttack_StraightProjectiles>(r, "Row");
    row->m_spawnStyle = BossAttack_StraightProjectiles::SpawnStyle::Even;
    row->m_projectileCount = 4;
    // A width of 8 for 4 shots gives a spacing of 8 / 4 = 2, starting at the left edge: -4, -2, 0,
    // 2. The right edge at +4 stays free.
    row->m_spawnArea = {8, 0, 0};
    row->m_summonTime = 0.5f;
    row->m_damage = 10.f;
    row->m_projectileTemplates = {ProjectileTemplate("Fireball")};
    const Vector3 c = row->transform()->position();
    std::vector<float> xs;
    // Taken relative to the centre of the row, so the check does not depend on where the attack
    // stands.
    for (const Vector3& p : row->RowPositions()) xs.push_back(p.x - c.x);
    EXPECT_EQ(xs, std::vector<float>({-4.f, -2.f, 0.f, 2.f}));

    Start(r);
    engine::Player::RunFrames(5);
    row->Attack();
    // Just past the summon time of 0.5 s, after which the four projectiles exist.
    RunSeconds(0.6f);
    ASSERT_EQ(row->m_projectiles.size(), 4u);
    EXPECT_EQ(row->m_projectiles[0].projectile->AttackData.Team, Team::Enemy);
    // This second row is still in its summon time when the boss dies two frames later. The list
    // therefore stays at 4, and the shots of the first row are gone as well.
    row->Attack();
    engine::Player::RunFrames(2);
    r.boss->SystemKill();
    RunSeconds(1.f);
    EXPECT_EQ(row->m_projectiles.size(), 4u);
    for (const BossShot& s : row->m_projectiles) EXPECT_FALSE(s.Exists());
}

TEST_F(BossTest, ASinglePredictedShotLandsOnTheHerosGroundPoint) {
    MakeHero({3, 0, -6});
    Rig r = MakeBoss(1, 1.f);
    auto* lob = AddAttack<BossAttack_PredictedProjectiles>(r, "Lob");
    // A single shot aims at the hero's ground point instead of being scattered over the
    // destination area, which is why a tolerance of 0.5 is enough in an area 6 wide.
    lob->m_projectileCount = 1;
    lob->m_flyTime = 0.5f;
    lob->m_height = 3.f;
    lob->m_heightCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 0.f);
    lob->m_destinationArea = {6, 0, 6};
    lob->m_projectileTemplates = {ProjectileTemplate("BossOrb")};
    Start(r);
    engine::Player::RunFrames(5);
    lob->Attack();
    engine::Player::Step(0.02);
    ASSERT_EQ(lob->m_projectiles.size(), 1u);
    // Kept separately because the entry no longer counts as existing once the shot has landed. The
    // object is then only inactive, so it can still be read at the end.
    Projectile* p = lob->m_projectiles[0].projectile.get();
    Vector3 last{0.f};
    // The position is stored before the end is tested, so last holds the final frame in which the
    // shot still existed. The limit of 200 frames keeps a shot that never lands from hanging the
    // test.
    engine::Player::RunUntil([&] {
        if (lob->m_projectiles[0].Exists()) last = p->transform()->position();
        return !lob->m_projectiles[0].Exists();
    }, 200);
    // Its last frame in the air is right above the hero's ground point; landing ends the shot.
    EXPECT_NEAR(last.x, 3.f, 0.5f);
    EXPECT_NEAR(last.z, -6.f, 0.5f);
    EXPECT_FALSE(p->gameObject()->activeSelf());
}

TEST_F(BossTest, AreaShotsLandInsideTheCircleAndTheBossDeathRemovesThem) {
    MakeHero({0, 0, -10});
    Rig r = MakeBoss(1, 10.f);
    auto* area = AddAttack<BossAttack_ShootToArea>(r, "Area");
    // Moved away from the boss and the hero, so the landing points show that the circle is centred
    // on the attack itself.
    area->transform()->set_position({0, 0, 6});
    area->m_projectileTemplate = ProjectileTemplate("BossOrb");
    area->m_projectileCount = 6;
    area->m_areaRadius = 3.f;
    area->m_flyTime = 0.5f;
    area->m_height = 2.f;
    area->m_flyCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 0.f);
    Start(r);
    engine::Player::RunFrames(5);
    area->Attack();
    // All six are in the list right after the call, before a frame has run.
    ASSERT_EQ(area->m_projectiles.size(), 6u);
    // Past the flight time of 0.5 s. Unlike the predicted shots, these stay after landing and
    // still exist until something removes them.
    RunSeconds(0.7f);
    for (const BossShot& s : area->m_projectiles) {
        ASSERT_TRUE(s.Exists());
        Vector3 at = s.projectile->transform()->position();
        // Distance on the ground from the centre at (0, 0, 6): a shot at (2, 0, 8) gives hypot(2,
        // 2) = 2.83 and lies inside the radius of 3.
        EXPECT_LE(std::hypot(at.x, at.z - 6.f), 3.f + 1e-3f);
    }
    r.boss->SystemKill();
    for (const BossShot& s : area->m_projectiles) EXPECT_FALSE(s.Exists());
    EXPECT_FALSE(area->m_active);
}

TEST_F(BossTest, ARushTakesTwoLegsAndAPauseAndHurtsTheHeroNearTheBoss) {
    // Six units from the boss and so outside the damage radius of 1.5: the hero can only be hurt
    // once the boss has rushed to him.
    PlayerIngame* hero = MakeHero({0, 0, -6});
    Rig r = MakeBoss(1, 10.f);
    auto* rush = AddAttack<BossAttack_RushToPlayer>(r, "Rush");
    rush->m_duration = 0.5f;
    rush->m_damage = 20.f;
    rush->m_damageRadius = 1.5f;
    rush->m_jumpHeight = 2.f;
    rush->m_jumpCurve = engine::AnimationCurve::Linear(0.f, 0.f, 1.f, 0.f);
    Start(r);
    engine::Player::RunFrames(5);
    int hits = 0;
    hero->DamageReceived.Subscribe([&](const AttackData&) { ++hits; });
    const Vector3 home = r.boss->transform()->position();
    const float t0 = engine::Time::time();
    rush->Attack();
    // The boss cannot be targeted from the very call that starts the rush until it is back home.
    EXPECT_FALSE(r.boss->Targetable);
    engine::Player::RunUntil([&] { return !rush->m_sequence.IsRunning(); }, 1000);
    // Two legs of 0.5 s each leave 2 s for the pause between them: 0.5 + 2 + 0.5 = 3. The
    // tolerance covers frame steps.
    EXPECT_NEAR(engine::Time::time() - t0, 3.f, 0.1f);
    // Only a lower bound, as the number of hits depends on how long the boss stays near the hero.
    EXPECT_GE(hits, 1);
    // Compared exactly: the boss must end on its starting position itself, not merely close to it.
    EXPECT_EQ(r.boss->transform()->position(), home);
    EXPECT_TRUE(r.boss->Targetable);
    EXPECT_FALSE(rush->m_damageSequence.IsRunning());
}

TEST_F(BossTest, SummonsWalkTheirNodesAndNeedALivingHeroAndALivingBoss) {
    PlayerIngame* hero = MakeHero({0, 0, -10});
    Rig r = MakeBoss(1, 10.f);
    auto* summon = AddAttack<BossAttack_SpawnEnemies>(r, "Summon");
    summon->m_enemyTemplate = engine::Resources::Load<GameObject>("Templates/Enemies/Enemy_Slime")->GetComponent<Enemy>();
    summon->m_spawnTime = 0.2f;
    // Well above the four summons below, so the limit on living minions plays no part here.
    summon->m_maxEnemyCountAtOnce = 10;
    for (int i = 0; i < 3; ++i) {
        GameObject* n = GameObject::Create("Node" + std::to_string(i));
        // The nodes stand at x = 0, 3 and 6, far enough apart to tell from a minion's position
        // which node it came from.
        n->transform()->set_position({static_cast<float>(i * 3), 0, 8});
        summon->m_spawnNodes.emplace_back(n->transform());
    }
    Start(r);
    engine::Player::RunFrames(5);
    for (int i = 0; i < 4; ++i) {
        summon->Attack();
        // Longer than the summon time of 0.2 s, so each minion is out before the next attack
        // begins.
        RunSeconds(0.3f);
    }
    ASSERT_EQ(summon->m_enemies.size(), 4u);
    std::vector<float> xs;
    // Rounded, because the minions may have moved a little since they appeared.
    for (const auto& e : summon->m_enemies) xs.push_back(std::round(e->transform()->position().x));
    // The fourth summon wraps round to the first node.
    EXPECT_EQ(xs, std::vector<float>({0.f, 3.f, 6.f, 0.f}));
    EXPECT_EQ(r.arena->m_enemies.size(), 4u);

    // A minion killed leaves both lists.
    summon->m_enemies.front()->SystemKill();
    EXPECT_EQ(summon->m_enemies.size(), 3u);
    EXPECT_EQ(r.arena->m_enemies.size(), 3u);

    // With the hero dead nothing is made.
    const auto made = [] { return engine::World::FindObjectsOfType<Enemy>(true).size(); };
    const size_t before = made();
    // Set directly, so that the hero counts as dead without his death being played; it is turned
    // back on for the next part.
    hero->Alive = false;
    summon->Attack();
    RunSeconds(0.3f);
    EXPECT_EQ(made(), before);

    // A boss dying during the summon time leaves only the spawn effect.
    hero->Alive = true;
    summon->Attack();
    // Two frames are well within the summon time of 0.2 s, so the boss dies before the minion is
    // made.
    engine::Player::RunFrames(2);
    r.boss->SystemKill();
    RunSeconds(0.5f);
    EXPECT_EQ(made(), before);
}

TEST_F(BossTest, TheArenaEndsOnlyWhenTheLastBossAndMinionAreGone) {
    Rig r = MakeBoss(1, 10.f);
    // A second boss beside the first, and the end pedestal with its gem.
    GameObject* second = engine::World::Instantiate(r.boss->gameObject(), r.arena->transform());
    auto* boss2 = second->GetComponent<QuestBoss>();
    // Pointed at the copy's own sequence, so that each of the two bosses runs and ends its own
    // cycle.
    boss2->BehaviourSequence = second->GetComponent<QuestBossBehaviourSequence>();
    GameObject* pedestal = GameObject::Create("Pedestal");
    pedestal->transform()->SetParent(r.arena->transform(), false);
    pedestal->AddComponent<QuestEndPedestal>();
    GameObject* gem = GameObject::Create("Gem");
    gem->transform()->SetParent(pedestal->transform(), false);
    auto* diamond = gem->AddComponent<QuestEndDiamond>();
    Start(r);
    // Both bosses are registered by starting the arena, without being added by hand.
    ASSERT_EQ(r.arena->m_bosses.size(), 2u);
    engine::Player::RunFrames(6);
    // A minion listed before the battle started is not counted.
    Rig other = MakeBoss(1, 1.f);
    other.arena->AddEnemy(SpawnEnemy("Enemy_Slime", {9, 0, 9}, 5.f));
    EXPECT_TRUE(other.arena->m_enemies.empty());
    // With a delay of 5 s this minion is still appearing through both boss deaths, and so outlives
    // them and keeps the arena open.
    Enemy* minion = SpawnEnemy("Enemy_Slime", {5, 0, 5}, 5.f);
    r.arena->AddEnemy(minion);
    EXPECT_EQ(r.arena->m_enemies.size(), 1u);

    r.boss->SystemKill();
    RunSeconds(1.f);
    EXPECT_EQ(r.arena->m_bosses.size(), 1u);
    EXPECT_FALSE(diamond->m_appeared);
    boss2->SystemKill();  // the minion is still appearing and survives it
    RunSeconds(1.f);
    EXPECT_TRUE(minion->Alive);
    EXPECT_FALSE(diamond->m_appeared);
    // Switched on by hand to end the appearing early, so the minion is a fighting enemy when it is
    // killed.
    minion->Behaviour()->SetBehaviourEnabled(true);
    minion->SystemKill();
    // The gem does not appear at once: it is still missing 0.25 s after the last death and there
    // at 0.35 s.
    RunSeconds(0.25f);
    EXPECT_FALSE(diamond->m_appeared);
    RunSeconds(0.1f);
    EXPECT_TRUE(diamond->m_appeared);
    EXPECT_TRUE(r.arena->m_enemies.empty());
}

}  // namespace
