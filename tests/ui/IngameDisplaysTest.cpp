/*
 * Calls the in-level root's event handlers and the ground markers directly and checks which
 * content, texts and clips follow. HudFixture supplies the shared objects: the root, the run
 * state, the world and the level. The banner tests set the game mode or stage before calling a
 * handler, because the banners read both at that moment. Clips then play out as frames are
 * stepped, so checks on how a banner ends come after a wait.
 */
#include "IngameHudFixture.h"
#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "foundation/SaveGeneric.h"
#include "support/TempDataDir.h"
#include "ui/IngameMarkers.h"
#include "ui/SpawnIndicator.h"
#include "ui/UI_IngameDisplays.h"

using namespace engine;
using hudtest::HudFixture;

namespace {

class IngameDisplaysTest : public HudFixture {
protected:
    // Runs after the temporary directory member is built and before SetUp, so the fixture starts
    // with empty save data. The destructor body likewise resets while that directory still exists.
    IngameDisplaysTest() { Save::Generic::ResetForTests(); }
    ~IngameDisplaysTest() override { Save::Generic::ResetForTests(); }
    // Steps until the animator stops (at most max frames); the frames it took.
    static int UntilStopped(Animation* a, int max = 600) {
        int n = 0;
        // Returns max if the clip is still playing by then, so a caller that depends on the end
        // has to check for it.
        while (a->isPlaying() && n < max) {
            Player::Step();
            ++n;
        }
        return n;
    }
    testsupport::TempDataDir data;
};

TEST_F(IngameDisplaysTest, StageBannerCountsToTheFinalStage) {
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    UI_GateDisplay* gate = ui->UI_GateDisplay();
    ASSERT_TRUE(gate);
    ASSERT_EQ(level->GetStageCount(), 5);
    EXPECT_FALSE(gate->Content()->activeSelf());
    const char* expected[] = {"Stage 1/5", "Stage 2/5", "Stage 3/5", "Stage 4/5", "Final Stage!"};
    for (int stage = 1; stage <= 5; ++stage) {
        // The stage is set before the handler runs because the text is made from it: stage 4 of 5
        // reads "Stage 4/5", and the last one gets its own wording.
        game->Stage = stage;
        ui->OnGateOpened();
        EXPECT_TRUE(gate->Content()->activeSelf());
        EXPECT_EQ(gate->TextStage()->text(), expected[stage - 1]);
    }
    // The appear clip, two seconds, the disappear clip; the content stays on.
    Animation* a = gate->Animator();
    EXPECT_TRUE(a->IsPlaying("UI_GateAppear"));
    // 2 / 0.0167 is cut to 119 frames. The five extra below make 124, enough to be inside the
    // disappear clip.
    const int frames = static_cast<int>(2.f / 0.0167f);
    for (int i = 0; i < frames + 5; ++i) Player::Step();
    EXPECT_TRUE(a->IsPlaying("UI_GateDisappear"));
    UntilStopped(a);
    EXPECT_FALSE(a->isPlaying());
    EXPECT_TRUE(gate->Content()->activeSelf());

    // Without a current level the text is left alone.
    WorldManager::set_Level(nullptr);
    game->Stage = 2;
    gate->SetupTexts();
    EXPECT_EQ(gate->TextStage()->text(), "Final Stage!");
}

TEST_F(IngameDisplaysTest, GateBannerByGameMode) {
    using GM = GameManager::GAMEMODE;
    struct Case {
        GM mode;
        bool stage, endless;
    } cases[] = {{GM::Default, true, false}, {GM::Infinity, false, true}, {GM::Gauntlet, false, false}};
    for (const Case& c : cases) {
        // A banner's content stays active after it has been shown, so both are switched off by
        // hand or the previous case would show through.
        ui->UI_GateDisplay()->Content()->SetActive(false);
        ui->UI_InfiniteStageDisplay()->Content()->SetActive(false);
        GameManager::SetGameMode(c.mode);
        game->Stage = 1;
        ui->OnGateOpened();
        EXPECT_EQ(ui->UI_GateDisplay()->Content()->activeSelf(), c.stage) << static_cast<int>(c.mode);
        EXPECT_EQ(ui->UI_InfiniteStageDisplay()->Content()->activeSelf(), c.endless) << static_cast<int>(c.mode);
    }
}

TEST_F(IngameDisplaysTest, EndlessBannerPlaysTheHighscoreLoopOnlyPastAStoredHighscore) {
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    struct Case {
        int highscore;
        bool lineShown;
        // The loop starts one stage past the stored score: with 7 stored, stage 7 only equals it
        // and stays quiet, while stage 8 beats it. With nothing stored it never starts.
        int firstLoopStage;  // 0: never
    } cases[] = {{0, false, 0}, {7, true, 8}};
    for (const Case& c : cases) {
        Save::Generic::Set<int>("InfiniteLevelScore" + world->InfinityLevelName(), c.highscore);
        UI_InfiniteStageDisplay* d = ui->UI_InfiniteStageDisplay();
        // The earlier case may leave the loop running, so it is stopped before Start() is called
        // again to pick up the newly stored score.
        d->AnimatorHighscoreLoop()->Stop();
        d->Start();
        EXPECT_FALSE(d->Content()->activeSelf());
        EXPECT_EQ(d->HighscoreContent()->activeSelf(), c.lineShown) << c.highscore;
        EXPECT_EQ(d->TextHighscore()->text(), "Highscore " + std::to_string(c.highscore));
        for (int stage = 1; stage <= 10; ++stage) {
            game->Stage = stage;
            ui->OnGateOpened();
            EXPECT_EQ(d->TextStage()->text(), "Stage " + std::to_string(stage));
            EXPECT_TRUE(d->Animator()->isPlaying());
            const bool loops = c.firstLoopStage > 0 && stage >= c.firstLoopStage;
            EXPECT_EQ(d->AnimatorHighscoreLoop()->isPlaying(), loops) << c.highscore << " stage " << stage;
        }
    }
}

TEST_F(IngameDisplaysTest, FlashBannersShowPlayAndHide) {
    struct Case {
        const char* name;
        std::function<void()> call;
        Animation* animator;
        const char* clip;
    } cases[] = {
        {"arena start", [&] { ui->OnBattleArenaStart(); }, ui->UI_BattleArenaDisplay()->Animator(), "UI_BattleStart"},
        {"arena end", [&] { ui->OnBattleArenaCompleted(); }, ui->UI_BattleArenaDisplay()->Animator(), "UI_BattleEnd"},
        {"villager", [&] { ui->OnVillagerRescued(); }, ui->UI_VillagerRescuedIndicator()->Animator(), "UI_VillagerRescued"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.animator) << c.name;
        EXPECT_FALSE(c.animator->gameObject()->activeSelf()) << c.name;
        c.call();
        EXPECT_TRUE(c.animator->gameObject()->activeSelf()) << c.name;
        EXPECT_TRUE(c.animator->IsPlaying(c.clip)) << c.name;
        UntilStopped(c.animator);
        // The clip's end is noticed on a later update, so one more frame passes before the banner
        // is expected to be hidden.
        Player::Step();
        EXPECT_FALSE(c.animator->gameObject()->activeSelf()) << c.name;
    }
}

TEST_F(IngameDisplaysTest, MarkersOnTheGround) {
    GameObject* ground = GameObject::Create("Ground");
    ground->set_layer(Layers::GroundIndex);
    ground->transform()->set_position({0.f, -0.5f, 0.f});
    // A box one unit high centred at -0.5 has its top at height 0, which is the height the markers
    // should snap to. It reaches from -10 to 10 along x, so the target at x = 50 has no ground
    // below and keeps its position.
    ground->AddComponent<BoxCollider>()->set_size({20.f, 1.f, 20.f});
    // The collider was placed by hand with no frame in between, so the physics scene is brought up
    // to date before the first ground query.
    Physics::SyncTransforms();

    GameObject* m = GameObject::Create("Target");
    auto* target = m->AddComponent<TargetIndicator>();
    target->SetPosition({1.f, 3.f, 2.f});
    EXPECT_NEAR(target->transform()->position().y, 0.f, 1e-3f);
    target->SetPosition({50.f, 3.f, 2.f});  // over a pit
    EXPECT_EQ(target->transform()->position(), Vector3(50.f, 3.f, 2.f));

    GameObject* s = GameObject::Create("Spawn");
    s->transform()->set_position({2.f, 0.7f, 1.f});
    s->AddComponent<SpawnIndicator>();
    // The spawn marker is not told a position. It drops from 0.7 to the ground by itself during
    // its first frame.
    Player::Step();
    EXPECT_NEAR(s->transform()->position().y, 0.f, 1e-3f);

    // Arena markers show themselves; a horde marker plays its disappear clip on the first contact only.
    auto place = [](const char* name) {
        return engine::World::Instantiate(Resources::Load<GameObject>(std::string("Templates/Markers/") + name));
    };
    auto* battle = place("BattleArenaIndicator")->GetComponent<BattleArenaIndicator>();
    auto* horde = place("HordeArenaIndicator")->GetComponent<HordeArenaIndicator>();
    ASSERT_TRUE(battle && horde);
    Player::Step();
    EXPECT_TRUE(battle->Animator()->gameObject()->activeSelf());
    EXPECT_TRUE(horde->Animator()->gameObject()->activeSelf());
    battle->OnBattleArenaStart();
    EXPECT_TRUE(battle->Animator()->IsPlaying("Marker_Disappear"));
    // The marker reacts to the contact itself and does not need to know the collider, so null is
    // enough here.
    horde->OnTriggerEnter(nullptr);
    EXPECT_TRUE(horde->Animator()->IsPlaying("Marker_Disappear"));
    UntilStopped(horde->Animator());
    // The first clip has ended by now, so a replay would be seen as a playing animator.
    horde->OnTriggerEnter(nullptr);
    EXPECT_FALSE(horde->Animator()->isPlaying());
    EXPECT_TRUE(horde->Triggered());

    auto* shown = place("TargetIndicator")->GetComponent<TargetIndicator>();
    shown->Show();
    EXPECT_TRUE(shown->Content()->activeSelf());
    shown->Hide();
    EXPECT_FALSE(shown->Content()->activeSelf());
}

}  // namespace
