// The shipped tutorial level: its set-up, the hints' fading, the range zones and the finish.
#include <gtest/gtest.h>

#include "ads_analytics/AnalyticsFixture.h"
#include "ads_analytics/AnalyticsMain.h"
#include "combat/Enemy.h"
#include "engine/Physics.h"
#include "engine/Scene.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SceneController.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "menus/TutorialManager.h"
#include "menus/TutorialText.h"

using namespace engine;

namespace {

// Checks the tutorial scene as it comes up through the normal scene loading. Every fixture test
// enters it by way of Init, then calls the trigger and update callbacks directly, so no hero has
// to walk through the level. A recording analytics service is registered before the first load,
// which is why events sent during the set-up can still be counted. The fade table runs outside the
// fixture because the alpha is a static function of distance alone.
class TutorialTest : public analyticstest::AnalyticsTest {
protected:
    // The recorder must be in place before the scenes load, or the start event would be missed.
    // Each load is followed by a step before anything in the scene is read. A failed assertion
    // here keeps the test body from running, so tests may use hero unchecked.
    void SetUp() override {
        AnalyticsTest::SetUp();
        QMX::QAnalytics::CollectSensitiveData(true);
        qan = Register("qan");
        SceneManager::LoadScene("Init");
        Player::Step();
        SceneController::LoadScene(SceneController::TutorialScene);
        Player::Step();
        hero = PlayerIngame::Instance();
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(TutorialManager::Instance(), nullptr);
    }
    Collider* HeroCollider() const { return hero->GetComponent<Collider>(); }
    // Gives null when no object has the name, so callers assert on the result before using it.
    template <class T>
    T* In(const char* name) const {
        GameObject* g = GameObject::Find(name);
        return g ? g->GetComponent<T>() : nullptr;
    }
    int Count(const std::string& name) const {
        int n = 0;
        for (const std::string& e : qan->Names()) n += e == name;
        return n;
    }
    std::shared_ptr<analyticstest::RecordingService> qan;
    PlayerIngame* hero = nullptr;
};

TEST_F(TutorialTest, TheLevelIsSetUpWithoutTheLevelBuilder) {
    EXPECT_EQ(GameManager::SceneMode(), GameManager::SCENEMODE::Open);
    EXPECT_TRUE(Analytics::Main::TutorialPlayedThisSession());
    EXPECT_EQ(Count("tutorial_started"), 1);
    const auto enemies = World::FindObjectsOfType<Enemy>();
    ASSERT_FALSE(enemies.empty());
    for (const Enemy* enemy : enemies) EXPECT_TRUE(enemy->Initialized) << enemy->gameObject()->name();
    EXPECT_NEAR(hero->transform()->position().y, 0.f, 0.05f) << "the hero stands on the floor";
    EXPECT_FALSE(Save::Generic::Get("TutorialFinished", false));
}

TEST(TutorialTextFade, AlphaFollowsTheHerosDistanceWithinZeroToOne) {
    struct Case {
        float distance, alpha;
    };
    // The points fit a straight fade from 1 at 5 units to 0 at 15: at 10 it is (15 - 10) / 10 =
    // 0.5. The cases 0 and 40 lie outside that span and show the clamping at both ends.
    for (const Case& c : {Case{0.f, 1.f}, Case{5.f, 1.f}, Case{10.f, 0.5f}, Case{15.f, 0.f}, Case{40.f, 0.f}})
        EXPECT_NEAR(TutorialText::AlphaAtDistance(c.distance), c.alpha, 1e-5f) << c.distance;
}

TEST_F(TutorialTest, AHintTenUnitsAwayShowsAtHalfWithItsShadowAtFifteenHundredths) {
    TutorialText* hint = In<TutorialText>("Hint_Shoot");
    ASSERT_NE(hint, nullptr);
    ASSERT_NE(hint->m_shadowMesh.get(), nullptr);
    EXPECT_EQ(hint->m_shadowMesh->gameObject()->name(), "ShadowText");
    EXPECT_EQ(hint->m_shadowMesh->text(), hint->m_textMesh->text());
    EXPECT_NEAR(hint->m_shadowMesh->transform()->localPosition().y, -TutorialText::ShadowOffset, 1e-5f);
    // Kinematic, so that gravity and contacts cannot shift the hero from the distance set next.
    hero->GetComponent<Rigidbody>()->set_isKinematic(true);
    hero->transform()->set_position(hint->transform()->position() + Vector3(0.f, 0.f, -10.f));
    hint->Update();
    EXPECT_NEAR(hint->m_textMesh->color().a, 0.5f, 1e-4f);
    // The shadow's alpha is 0.3 of the text's: 0.3 * 0.5 = 0.15.
    EXPECT_NEAR(hint->m_shadowMesh->color().a, 0.15f, 1e-4f);
    EXPECT_NEAR(hint->m_shadowMesh->color().r, 0.f, 1e-6f);
}

TEST_F(TutorialTest, TheLastRangeZoneEnteredSetsTheRangeAndLeavingKeepsIt) {
    auto* shortZone = In<TutorialTrigger_AdjustPlayerRange>("RangeZone_Short");
    auto* longZone = In<TutorialTrigger_AdjustPlayerRange>("RangeZone_Long");
    ASSERT_TRUE(shortZone && longZone);
    // With equal ranges the checks below could not tell which zone had written last.
    ASSERT_NE(shortZone->m_range, longZone->m_range);
    shortZone->OnTriggerEnter(HeroCollider());
    longZone->OnTriggerEnter(HeroCollider());
    EXPECT_EQ(hero->Detection->m_targetingRange_OpenWorld, longZone->m_range);
    shortZone->OnTriggerExit(HeroCollider());
    EXPECT_EQ(hero->Detection->m_targetingRange_OpenWorld, longZone->m_range);
    shortZone->OnTriggerEnter(HeroCollider());
    EXPECT_EQ(hero->Detection->m_targetingRange_OpenWorld, shortZone->m_range);
    // Anything but the hero leaves the range alone.
    Collider* other = GameObject::Find("WallLeft")->GetComponent<Collider>();
    // The short range is in force here, so a write by the long zone would show.
    longZone->OnTriggerEnter(other);
    EXPECT_EQ(hero->Detection->m_targetingRange_OpenWorld, shortZone->m_range);
}

TEST_F(TutorialTest, TheFinalZoneFinishesTheTutorialOnceAndStoresItBeforeTheMenu) {
    GameObject* end = GameObject::Find("TutorialEnd");
    ASSERT_NE(end, nullptr);
    // The trigger goes to every behaviour on the object, so the test need not know which one ends
    // the tutorial.
    for (auto* behaviour : end->GetComponents<MonoBehaviour>()) behaviour->OnTriggerEnter(HeroCollider());
    EXPECT_TRUE(TutorialManager::Instance()->Completed());
    // A second finish, after the one from the trigger: the event count must stay at 1.
    TutorialManager::Instance()->OnTutorialFinished();
    EXPECT_EQ(Count("tutorial_completed"), 1);
    // Read before another frame runs, so the flag cannot depend on the scene change that comes
    // later.
    EXPECT_TRUE(Save::Generic::Get("TutorialFinished", false));
    // A second of scaled time passes before the menu loads.
    Player::RunFrames(30);
    EXPECT_EQ(SceneController::SceneName(), SceneController::TutorialScene);
}

}  // namespace
