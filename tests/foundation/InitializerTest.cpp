// The start-up: default items granted once, the version gate, the migration of older local data,
// the launch set-up and the boot sequence from consent to the first scene.
#include <gtest/gtest.h>

#include "ads_analytics/AnalyticsFixture.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "engine/Application.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "foundation/Initializer.h"
#include "foundation/PerformanceManager.h"
#include "foundation/SceneController.h"
#include "framework/QGenericGDPR.h"
#include "framework/backend/PFManager.h"
#include "menus/UI_InitScene.h"
#include "foundation/SaveGeneric.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

using engine::GameObject;

namespace {

// Loads the item templates and picks one default weapon for the tests to follow. Inventory and
// gear are static, so they are cleared on both sides of a test; otherwise one test's grants would
// look like owned items to the next.
class InitializerTest : public testsupport::EngineTest {
protected:
    // The member `data` is constructed before this body runs and destroyed after the destructor
    // body, so both resets happen while the temporary directory is in place.
    InitializerTest() { Save::Generic::ResetForTests(); }
    ~InitializerTest() override { Save::Generic::ResetForTests(); }
    void SetUp() override {
        EngineTest::SetUp();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        // The tests reach the default items through Items::Instance(), so the template has to be
        // instantiated before `bow` can be picked.
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Items"));
        ASSERT_NE(Items::Instance(), nullptr);
        ASSERT_FALSE(Items::Instance()->m_defaultItems.empty());
        bow = Items::Instance()->m_defaultItems.front().get();
        ASSERT_NE(bow, nullptr);
        // With no weapon part on the item, the equip check in the first test would compare against
        // null and could pass with nothing equipped.
        ASSERT_NE(bow->GetComponent<ItemGearWeapon>(), nullptr) << "the default item here is a weapon";
    }
    void TearDown() override {
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        EngineTest::TearDown();
    }
    testsupport::TempDataDir data;
    Item* bow = nullptr;
};

// Runs the grant twice on an empty inventory. The count staying at 1 shows that ownership decides
// the grant, not the number of calls.
TEST_F(InitializerTest, AFreshPlayerGetsOneOfEachDefaultItemSeenAndEquipped) {
    PlayerInventory::Initialize();
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 1);
    EXPECT_FALSE(bow->IsNew());
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), bow->GetComponent<ItemGearWeapon>());
    // A second pass (after the next player-data load) grants nothing more.
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 1);
    // The streamed message is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(InitializerTest, AnOwnedDefaultItemIsNeitherGrantedAgainNorReequipped) {
    PlayerInventory::Initialize();
    // Two copies rather than one: adding another would give 3 and setting the count to one would
    // give 1, so either mistake shows.
    PlayerInventory::SetItemCount(bow, 2);
    auto* spear = Items::GetItemWithID("Weapon_Spear")->GetComponent<ItemGearWeapon>();
    ASSERT_NE(spear, nullptr);
    // Equipping something other than the default makes an unwanted re-equip visible, because `bow`
    // would then take the slot from the spear.
    PlayerGear::EquipGear(spear, 0);
    Initializer::EnsurePlayerHasDefaultItems();
    EXPECT_EQ(PlayerInventory::GetItemCount(bow), 2);
    EXPECT_EQ(PlayerGear::EquippedWeapon.get(), spear);
}


TEST(InitializerVersion, ComparesComponentByComponentAndMissingOnesAreLower) {
    struct Case {
        const char* version;
        const char* minimum;
        bool valid;
    };
    const Case cases[] = {
        {"1.10.0", "1.9.2", true},   // numbers, not text order
        {"1.2", "1.2.0", false},     // a missing component is lower than any present one
        {"1.2.0", "1.2", true},
        {"1.2.0", "1.2.0", true},
        {"1.2.0", "1.2.1", false},
        {"2.0", "1.99.99.99", true},
        {"1.0.0.1", "1.0.0", true},
        {"0.9.9", "1.0", false},
        // No minimum in the title data, or none that is a version number: not checked.
        {"1.0.0", "", true},
        {"1.0.0", "latest", true},
        {"1.0.0", "1", true},
        {"1.0.0", "1.2.3.4.5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Initializer::IsValidVersion(c.version, c.minimum), c.valid) << c.version << " against " << c.minimum;
}

TEST(InitializerVersion, OnlyTwoToFourDotSeparatedWholeNumbersAreVersions) {
    // The last string is well formed but its second number is larger than a 64-bit integer can
    // hold, so overflow has to be refused rather than wrapped or capped.
    for (const char* bad : {"", "1", "1.", ".1", "1..2", "1.-2", " 1.2", "1.2 ", "1.2.3.4.5", "1.2a", "1.99999999999999999999"})
        EXPECT_FALSE(Initializer::ParseVersion(bad).has_value()) << '"' << bad << '"';
    // An empty optional never equals a vector, so this checks both that parsing succeeded and what
    // it gave. The extra parentheses keep the commas in the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Initializer::ParseVersion("1.10.0.7"), (std::vector<long long>{1, 10, 0, 7}));
    EXPECT_EQ(Initializer::ParseVersion("0.1"), (std::vector<long long>{0, 1}));
}

// Leaves the item templates out, because the version migration is checked purely on saved keys.
// The OnLaunch test instantiates them itself, as it looks for the default character in the
// inventory.
class InitializerLaunch : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Save::Generic::ResetForTests();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
    }
    void TearDown() override {
        Save::Generic::ResetForTests();
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        EngineTest::TearDown();
    }
    testsupport::TempDataDir data;
};

TEST_F(InitializerLaunch, TheOldCrossbowsMoveToTheirSuccessorsOnceAt120) {
    engine::Application::SetVersion("1.2.0");
    // The stored version is the one that ran last. Being older than 1.2.0, it makes this launch
    // count as the first at the new version.
    Save::Generic::Set<std::string>("GameVersion", "1.1.5");
    Save::Generic::Set("ItemCount-Heavy Crossbow", 3);
    Save::Generic::Set("ItemCount-Lightning Crossbow", 2);
    Save::Generic::Set<std::string>("Weapon-0", "Weapon_HeavyCrossbow");
    Initializer::OnNewVersionFirstLaunch();
    EXPECT_EQ(Save::Generic::Get("ItemCount-Wizard's Staff", 0), 3);
    EXPECT_EQ(Save::Generic::Get("ItemCount-Fireball", 0), 2);
    EXPECT_EQ(Save::Generic::Get<std::string>("Weapon-0", ""), "Weapon_Staff");
    EXPECT_EQ(Save::Generic::Get<std::string>("GameVersion", ""), "1.2.0");

    // The next launch at 1.2.0 does nothing.
    Save::Generic::Set("ItemCount-Wizard's Staff", 7);
    // The stored version now equals the running one. The count was changed to 7, unlike the
    // migrated 3, so a second pass that rewrote it would show.
    Initializer::OnNewVersionFirstLaunch();
    EXPECT_EQ(Save::Generic::Get("ItemCount-Wizard's Staff", 0), 7);

    // A launch at 1.2.1 only stores the new version.
    engine::Application::SetVersion("1.2.1");
    // An old weapon is put back so that a migration run on just any version change would replace
    // it. It must survive, since the move belongs to 1.2.0 alone.
    Save::Generic::Set<std::string>("Weapon-0", "Weapon_LightningCrossbow");
    Initializer::OnNewVersionFirstLaunch();
    EXPECT_EQ(Save::Generic::Get<std::string>("Weapon-0", ""), "Weapon_LightningCrossbow");
    EXPECT_EQ(Save::Generic::Get("ItemCount-Wizard's Staff", 0), 7);
    EXPECT_EQ(Save::Generic::Get<std::string>("GameVersion", ""), "1.2.1");
}

// No GameVersion is saved here, and the migration still runs: a missing version is treated like an
// older one.
TEST_F(InitializerLaunch, AFreshInstallWithNoStoredVersionAt120MigratesTheLightningCrossbow) {
    engine::Application::SetVersion("1.2.0");
    Save::Generic::Set<std::string>("Weapon-0", "Weapon_LightningCrossbow");
    Initializer::OnNewVersionFirstLaunch();
    EXPECT_EQ(Save::Generic::Get<std::string>("Weapon-0", ""), "Weapon_Bomb");
    // The default of -1 separates a stored 0 from an absent key. With no crossbow count saved, the
    // migration still writes the successor's count, as 0.
    EXPECT_EQ(Save::Generic::Get("ItemCount-Fireball", -1), 0);
}

TEST_F(InitializerLaunch, TheFirstLaunchOnAndroidLowersTheQualityOnceAndNoLoginIsStampedZero) {
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Items"));
    PerformanceManager::SetQualityLevel(2);
    // Starting above the lowest level matters, since a drop to 0 could not be seen from 0.
    ASSERT_NE(PerformanceManager::QualityLevel(), 0);
    Initializer::OnLaunch();
    EXPECT_EQ(PerformanceManager::QualityLevel(), 0);
    // Reading with a default of true means that false can come only from a stored value, not from
    // a missing key.
    EXPECT_FALSE(Save::Generic::Get("FirstLaunch", true));
    Item* hero = Items::Instance()->DefaultCharacter.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(PlayerInventory::GetItemCount(hero), 1);
    // Without a trusted time the first login waits for a launch that has one.
    EXPECT_FALSE(Save::Generic::HasKey("FirstLoginTime"));

    PerformanceManager::SetQualityLevel(2);
    // Reads the level back instead of assuming 2, so the later comparison holds whatever level the
    // manager settled on.
    const int chosen = PerformanceManager::QualityLevel();
    Initializer::OnLaunch();
    EXPECT_EQ(PerformanceManager::QualityLevel(), chosen) << "the second launch leaves the quality alone";
    EXPECT_FALSE(Save::Generic::Get("FirstLaunch", true));
}

// The boot sequence on its own: the backend, the start-up screen and the consent are set by the test.
class InitializerBoot : public analyticstest::AnalyticsTest {
protected:
    void SetUp() override {
        AnalyticsTest::SetUp();
        QMX::QAnalytics::CollectSensitiveData(true);
        // The recording service is registered before a test creates an Initializer, so events from
        // the first frame on are captured.
        qan = Register("qan");
        engine::World::Instantiate(engine::Resources::Load<GameObject>("Templates/Items"));
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
    }
    void TearDown() override {
        PlayerInventory::ResetState();
        PlayerGear::ResetState();
        AnalyticsTest::TearDown();
    }
    // The Animation goes on first, so it is already on the object when the Initializer is added.
    // The sequence then advances only as the test steps frames.
    Initializer* Boot() {
        GameObject* g = GameObject::Create("Initializer");
        g->AddComponent<engine::Animation>();
        return g->AddComponent<Initializer>();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Player::Step();
    }
    int Count(const std::string& name) const {
        int n = 0;
        // Adds one for an exact match, so "launch" does not also count "launch_opened".
        for (const std::string& e : qan->Names()) n += e == name;
        return n;
    }
    std::shared_ptr<analyticstest::RecordingService> qan;
};

TEST_F(InitializerBoot, WaitsForTheBackendAndTheStartupScreenThenLaunchesTheTutorial) {
    Save::Generic::Set("GDPRAccepted", true);
    // A Ref can be tested for a live object, which the raw pointer cannot. The tests check it
    // before reading the stage and leave it alone once a scene has loaded.
    engine::Ref<Initializer> boot(Boot());
    EXPECT_TRUE(Initializer::ValidInitialization);
    Frames(30);
    EXPECT_EQ(boot->stage(), Initializer::Stage::WaitingForBackend);
    EXPECT_EQ(QMXEXT::QGenericGDPR::ViewCanvas(), nullptr) << "consent already stored: no dialog";
    // Releases the first of two waits. The start-up screen flag is still unset, so the stage must
    // move on by one and stop there.
    PlayFab::PFManager::Initialized = true;
    Frames(5);
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->stage(), Initializer::Stage::WaitingForLaunch) << "the progress bar is not full";
    UI_InitScene::Initialized = true;
    Frames(5);
    EXPECT_EQ(SceneController::SceneName(), SceneController::TutorialScene);
    EXPECT_EQ(Count("gdpr_displayed"), 0);
    EXPECT_EQ(Count("launch"), 1);
    EXPECT_EQ(Count("launch_opened"), 1);
    EXPECT_EQ(Count("installation"), 1);
    EXPECT_FALSE(Save::Generic::Get("FirstLaunch", true));
    EXPECT_EQ(Save::Generic::Get<std::string>("GameVersion", ""), engine::Application::version());
}

TEST_F(InitializerBoot, WithoutConsentTheDialogShowsAndTheLaunchWaitsForTheAcceptance) {
    // Backend and start-up screen are ready from the start, so the missing consent is the one
    // thing left that can hold the launch back.
    PlayFab::PFManager::Initialized = true;
    UI_InitScene::Initialized = true;
    engine::Ref<Initializer> boot(Boot());
    // Many frames pass with the dialog open, so the count of 1 below also shows that its event is
    // not sent again on each frame.
    Frames(60);
    ASSERT_NE(QMXEXT::QGenericGDPR::ViewCanvas(), nullptr);
    EXPECT_EQ(Count("gdpr_displayed"), 1);
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->stage(), Initializer::Stage::WaitingForLaunch);
    // Consent is stored and its event sent within this call, as both are checked before another
    // frame runs. The scene change follows in the next frames.
    QMXEXT::QGenericGDPR::AcceptPolicy();
    EXPECT_TRUE(Save::Generic::Get("GDPRAccepted", false));
    EXPECT_EQ(Count("gdpr"), 1);
    Frames(3);
    EXPECT_EQ(SceneController::SceneName(), SceneController::TutorialScene);
}

TEST_F(InitializerBoot, AnOutdatedApplicationStopsAtTheVersionGateWithoutLoadingAScene) {
    Save::Generic::Set("GDPRAccepted", true);
    PlayFab::PFManager::Initialized = true;
    // The other conditions are met, so the version is what stops the sequence: 1.0.0 against 1.0.1
    // fails at the third component, 0 < 1.
    UI_InitScene::Initialized = true;
    engine::Application::SetVersion("1.0.0");
    PlayFab::PFManager::MinimumAppVersion = "1.0.1";
    // The scene name is taken before booting, as the check is that it does not change, whatever it
    // was.
    const std::string before = SceneController::SceneName();
    engine::Ref<Initializer> boot(Boot());
    Frames(10);
    ASSERT_TRUE(boot);
    EXPECT_EQ(boot->stage(), Initializer::Stage::OutdatedVersion);
    EXPECT_EQ(SceneController::SceneName(), before);
    EXPECT_EQ(Count("launch_opened"), 0);
    EXPECT_FALSE(Save::Generic::HasKey("GameVersion")) << "no migration before the gate lets the version through";
}

}  // namespace
