// The overlay's loot-box opening, world-unlock, resume and calendar popups, from the shipped templates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/DailyLoginRewardManager.h"
#include "economy/Items.h"
#include "economy/LootBoxData.h"
#include "economy/LootBoxVisuals.h"
#include "economy/PlayerInventory.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SaveLevelInProgress.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/Popup_DailyLoginReward.h"
#include "menus/Popup_LoadPreviousGame.h"
#include "menus/Popup_WorldUnlocked.h"
#include "menus/UI_DailyRewardDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"
#include "menus/UI_MainMenu_Pages.h"
#include "menus/UI_LootBoxSequence.h"
#include "ShippedEconomyTest.h"
#include "support/TempDataDir.h"
#include "ui/AndroidBackButton.h"
#include "ui/UI_Generic.h"

namespace {
using namespace engine;
using TIER = LootBoxData::TIER;

class OverlayRewardPopupsTest : public menustest::ShippedEconomyTest {
protected:
    void SetUp() override {
        ShippedEconomyTest::SetUp();
        // The object mappings are placed before the overlay, so they are already there when it
        // wakes.
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/Managers/ObjectMappings"));
        engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
        overlay = UI_Generic::Instance();
        ASSERT_TRUE(overlay);
        // One frame lets the overlay and its children start before the test body uses them.
        Player::Step();
    }
    void TearDown() override {
        UI_MainMenu_Pages::m_swipeEnabled = true;  // an opening left running switched it off
        // Both world lists are static and refer to objects made by the test, so they are emptied
        // before the next test registers its own.
        WorldManager::m_worlds.clear();
        WorldManager::m_allWorlds.clear();
        ShippedEconomyTest::TearDown();
    }
    template <class T>
    T* Find() const {
        // The true argument includes inactive children, which is needed because a closed popup is
        // switched off.
        return overlay->GetComponentInChildren<T>(true);
    }
    // Worlds are appended in the order of the calls, and that order decides which world counts as
    // the previous one. The leading colons pick the game's World over the engine's.
    static ::World* MakeWorld(const char* name, std::vector<const char*> levels) {
        auto* w = GameObject::Create(name)->AddComponent<::World>();
        for (const char* l : levels) w->Levels.push_back(GameObject::Create(l)->AddComponent<Level>());
        WorldManager::m_allWorlds.emplace_back(w);
        WorldManager::m_worlds.emplace_back(w);
        return w;
    }
    // Runs frames until a prize's reveal clip plays.
    static bool PumpUntilPlaying(UI_LootBoxSequence* sequence) {
        // Stops after 600 frames, or 10 s, and returns false, so a reveal that never starts fails
        // the caller's assertion.
        for (int i = 0; i < 600; ++i) {
            if (sequence->ItemAnimator() && sequence->ItemAnimator()->isPlaying()) return true;
            Player::Step();
        }
        return false;
    }
    UI_Generic* overlay = nullptr;
};

// A snapshot taken while a prize's clip plays, because the chance text and the chest's shake are
// replaced by the next reveal.
struct Reveal {
    std::string item, chance;
    bool shake;
};

TEST_F(OverlayRewardPopupsTest, TheOpeningRevealsEachPositiveLineOnceAndTheGrantHappenedAtPayment) {
    Item* bow = Items::GetItemWithID("Weapon_Bow");
    Item* coin = Items::GetItemWithID("Currency_Coin");
    Item* energy = Items::GetItemWithID("Currency_Energy");
    ASSERT_TRUE(bow && coin && energy);
    LootBoxData box;
    box.ID = "Chest_Wood";
    box.PurchaseCurrency = PurchaseData::CURRENCY::Gem;
    // Two lines for the same bow, 3 and 2, give two reveals but one summary entry of 5. With the
    // coins and the energy that makes four lines to reveal.
    box.Prize.Gear = {{bow->GetComponent<ItemGear>(), 3, TIER::Medium}, {bow->GetComponent<ItemGear>(), 2, TIER::Low}};
    box.Prize.Coins = 120;
    box.Prize.Energy = 2;
    box.Prize.EnergyPrizeTier = TIER::High;
    box.GrantLoot();  // the store grants on payment
    EXPECT_EQ(Count(bow), 5);

    auto* sequence = Find<UI_LootBoxSequence>();
    ASSERT_TRUE(sequence);
    ASSERT_TRUE(overlay->OnLootBoxReceived(box));
    // The refusal leaves the running opening alone; the same box is accepted again at the end,
    // after the collect.
    EXPECT_FALSE(overlay->OnLootBoxReceived(box)) << "one opening at a time";
    ASSERT_TRUE(sequence->Visuals()) << "the chest of the box's mapping";

    std::vector<Reveal> reveals;
    bool recorded = false;
    for (int frame = 0; frame < 2000 && sequence->ReceivedItems().size() + 0 < 99; ++frame) {
        Player::Step();
        Animation* item = sequence->ItemAnimator();
        // The recorded flag limits each clip to one snapshot: it is set in the first frame the
        // clip is seen playing and cleared once the clip has stopped.
        if (item && item->isPlaying() && !recorded) {
            Animation* chest = sequence->Visuals() ? sequence->Visuals()->Animator() : nullptr;
            reveals.push_back({sequence->ReceivedItems().back().Item->ID(), sequence->ChanceText()->text(),
                               chest && chest->IsPlaying(sequence->Visuals()->ClipShake())});
            recorded = true;
            // Each reveal takes two taps. The first cuts the clip short, the frame between lets
            // the sequence reach its wait, and the second ends that wait.
            sequence->OnTap();  // ends the clip
            Player::Step();
            sequence->OnTap();  // goes on
        } else if (item && !item->isPlaying()) {
            recorded = false;
        }
        // The loot index counts the lines already passed, so 4 means all four are done and the
        // summary is next.
        if (sequence->LootIndex() == 4 && !sequence->ReceivedItems().empty() && !item->isPlaying()) break;
    }
    // A few more frames give the sequence time to build the summary read below.
    Player::RunFrames(5);
    ASSERT_EQ(reveals.size(), 4u);
    EXPECT_EQ(reveals[0].item, "Weapon_Bow");
    EXPECT_EQ(reveals[0].chance, "22% chance!");
    EXPECT_FALSE(reveals[0].shake) << "the first reveal does not shake";
    // The second bow line is of the low tier, for which the chance text stays blank; the medium
    // and high tiers show theirs.
    EXPECT_EQ(reveals[1].chance, "");
    EXPECT_TRUE(reveals[1].shake);
    EXPECT_EQ(reveals[2].item, "Currency_Coin");
    EXPECT_EQ(reveals[3].item, "Currency_Energy");
    EXPECT_EQ(reveals[3].chance, "3% chance!");
    // Four reveals leave three entries, and the summary has one child for each.
    ASSERT_EQ(sequence->ReceivedItems().size(), 3u) << "the two bow lines merge";
    EXPECT_EQ(sequence->ReceivedItems()[0].Quantity, 5);
    EXPECT_EQ(sequence->SummaryParent()->childCount(), 3);
    // The bow count was already 5 before the opening began, so a grant made by the reveal itself
    // would show up here as 10.
    EXPECT_EQ(Count(bow), 5) << "the end of the reveal grants nothing more";
    EXPECT_EQ(Count(coin), 120);
    EXPECT_EQ(Count(energy), 2);

    sequence->OnCollect();
    // Gives the opening time to close, since a new box is accepted only after that.
    Player::RunFrames(60);
    EXPECT_FALSE(sequence->Opening());
    EXPECT_TRUE(overlay->OnLootBoxReceived(box)) << "a new opening after collect";
}

TEST_F(OverlayRewardPopupsTest, ATapRecordedBeforeARevealSkipsItsClipAtOnce) {
    LootBoxData box;
    box.ID = "Chest_Silver";
    box.Prize.Coins = 50;
    // A second prize gives the loot index somewhere to go once the coins are dismissed.
    box.Prize.PerkTokens = 1;
    auto* sequence = Find<UI_LootBoxSequence>();
    ASSERT_TRUE(overlay->OnLootBoxReceived(box));
    sequence->OnTap();  // during the chest's opening
    // The coin reveal starts after 0.8 s; its clip would run to about 1.2 s.
    Player::RunFrames(60);
    // 60 frames are 1 s, between the coin clip's start at 0.8 s and its natural end near 1.2 s. A
    // clip no longer playing at this point must therefore have been cut short by the stored tap.
    EXPECT_EQ(sequence->ReceivedItems().size(), 1u);
    EXPECT_FALSE(sequence->ItemAnimator()->isPlaying()) << "the stored tap ended the clip";
    EXPECT_FALSE(sequence->Tapped());
    // The stored tap is used up by the clip, so it does not also dismiss the prize; the index
    // moves to 1 only after the second tap.
    EXPECT_EQ(sequence->LootIndex(), 0) << "the wait needs a tap of its own";
    sequence->OnTap();
    Player::RunFrames(2);
    EXPECT_EQ(sequence->LootIndex(), 1);
}

TEST_F(OverlayRewardPopupsTest, TheCopiesBarCountsUpFromTheCopiesOwnedBeforeThePaymentAndThePagerStaysStill) {
    Item* bow = Items::GetItemWithID("Weapon_Bow");
    Give(bow, 1);
    LootBoxData box;
    box.ID = "Chest_Silver";
    box.Prize.Gear = {{bow->GetComponent<ItemGear>(), 3, TIER::Low}};
    // Payment comes before the opening, so the inventory already holds 1 + 3 = 4 bows when the bar
    // is set up. To start at 1, the bar has to take the box's 3 copies off again.
    box.GrantLoot();
    ASSERT_EQ(Count(bow), 4);
    // The part of the bar's text after the slash is the number of copies an upgrade from level 1
    // needs; it is read from the metadata so the test follows the shipped figures.
    const std::string required = "/" + std::to_string(MetaData::ItemUpgradeCountRequirement(1));

    // Set to true first, so that the false below can only come from the opening.
    UI_MainMenu_Pages::m_swipeEnabled = true;
    auto* sequence = Find<UI_LootBoxSequence>();
    ASSERT_TRUE(overlay->OnLootBoxReceived(box));
    EXPECT_FALSE(UI_MainMenu_Pages::m_swipeEnabled) << "no swiping from the start of the opening";
    UI_ItemQuantityDisplay* bar = sequence->CopiesBar();
    ASSERT_TRUE(bar);
    Text* count = bar->GetComponentInChildren<Text>(true);
    ASSERT_TRUE(PumpUntilPlaying(sequence));
    EXPECT_TRUE(bar->gameObject()->activeInHierarchy());
    EXPECT_EQ(count->text(), "1" + required) << "the count owned before the payment";
    sequence->OnTap();  // ends the clip; the bar counts up
    // One second is enough for the bar to run from 1 to 4 and come to rest.
    Player::RunFrames(60);
    EXPECT_EQ(count->text(), "4" + required);
    EXPECT_FALSE(bar->Animating());

    // This tap ends the wait on the only prize and leads to the summary.
    sequence->OnTap();
    Player::RunFrames(10);
    EXPECT_FALSE(UI_MainMenu_Pages::m_swipeEnabled) << "still off on the summary";
    sequence->OnCollect();
    // Checked with no frame in between, so swiping has to return within the collect call and not
    // after the closing animation.
    EXPECT_TRUE(UI_MainMenu_Pages::m_swipeEnabled);
    Player::RunFrames(60);
    EXPECT_EQ(Count(bow), 4);
}

TEST_F(OverlayRewardPopupsTest, WorldUnlockGrantsTheLevelsGearOncePerUnlockAndLocksTheBackKey) {
    ::World* forest = MakeWorld("Forest", {"Forest_Level1", "Forest_Level2", "Forest_Level3"});
    auto* popup = Find<Popup_WorldUnlocked>();
    ASSERT_TRUE(popup);
    Item* spear = Items::GetItemWithID("Weapon_Spear");
    Item* amulet = Items::GetItemWithID("Accessory_Amulet");
    Item* chainmail = Items::GetItemWithID("Armor_Chainmail");

    // The second level of Forest brings the spear and the amulet. The null world means no new
    // world was opened, so there are no skills to present.
    overlay->OnWorldUnlocked(forest->Levels[1].get(), nullptr);
    // The back key is locked within the call itself, before any frame of the reveal has run.
    EXPECT_FALSE(AndroidBackButton::m_backButtonAllowed);
    Player::RunFrames(120);
    EXPECT_EQ(Count(spear), 1);
    EXPECT_EQ(Count(amulet), 1);
    GameObject* skills = popup->gameObject()->transform()->Find("Content/LevelReveal/Skills")->gameObject();
    GameObject* items = popup->gameObject()->transform()->Find("Content/LevelReveal/Items")->gameObject();
    EXPECT_FALSE(skills->activeSelf()) << "no world, no skill cards";
    EXPECT_TRUE(items->activeSelf());
    // One card for each of the two items granted.
    EXPECT_EQ(items->transform()->childCount(), 2);
    EXPECT_TRUE(popup->gameObject()->transform()->Find("Content/ButtonContinue")->gameObject()->activeSelf());

    overlay->PopupManager()->CloseTopPopup();
    Player::RunFrames(60);
    EXPECT_TRUE(AndroidBackButton::m_backButtonAllowed);
    // Opening the popup directly, without OnWorldUnlocked, replays the unlock it already holds, so
    // the spear count has to stay at 1.
    overlay->OpenPopup(popup, false);  // the same unlock again: no second grant
    Player::RunFrames(120);
    EXPECT_EQ(Count(spear), 1);
    overlay->PopupManager()->CloseTopPopup();
    Player::RunFrames(60);

    // A fresh OnWorldUnlocked call makes the popup ready to grant again: the third level's
    // chainmail is added and the spear is not given a second time.
    overlay->OnWorldUnlocked(forest->Levels[2].get(), nullptr);  // a later unlock on the same object
    Player::RunFrames(120);
    EXPECT_EQ(Count(chainmail), 1);
    EXPECT_EQ(Count(spear), 1);
}

TEST_F(OverlayRewardPopupsTest, NewSkillsAreThoseThePreviousWorldLacksAtMostTwo) {
    auto skill = [](const char* n) { return GameObject::Create(n)->AddComponent<Skill>(); };
    Skill *a = skill("A"), *b = skill("B"), *c = skill("C"), *d = skill("D");
    ::World* forest = MakeWorld("Forest", {"Forest_Level1"});
    ::World* winter = MakeWorld("Winter", {"Winter_Level1"});
    // Forest was registered before Winter, so its skills A and B are the ones taken off Winter's
    // list.
    forest->Skills = {a, b};
    struct Case {
        std::vector<Skill*> winterSkills;
        std::vector<Skill*> expected;
    } cases[] = {{{a, b}, {}}, {{a, c, b, d}, {c, d}}, {{d, c, b, a}, {d, c}}, {{a, c}, {c}}};
    for (const Case& k : cases) {
        // Assigning the range replaces the list from the case before, so no skills build up
        // between cases.
        winter->Skills.assign(k.winterSkills.begin(), k.winterSkills.end());
        EXPECT_EQ(Popup_WorldUnlocked::NewSkills(winter), k.expected);
    }
    EXPECT_EQ(Popup_WorldUnlocked::NewSkills(forest), (std::vector<Skill*>{a, b})) << "the first world has no previous";
}

TEST_F(OverlayRewardPopupsTest, DecliningTheResumeOfferDiscardsTheRecord) {
    MakeWorld("Forest", {"Forest_Level1"});
    struct Case {
        int world, level;
        bool decline;
    } cases[] = {{1, 1, true}, {9, 1, false}, {1, 7, false}};
    for (const Case& c : cases) {
        Save::LevelInProgressData record;
        record.WorldIndex = c.world;
        record.LevelIndex = c.level;
        // The record is written before the overlay is told about it and anew for each case,
        // because each case ends with it discarded.
        Save::Generic::Set(Save::LevelInProgress::m_saveKey, record);
        overlay->OnPreviousGameSaveFound();
        Player::RunFrames(30);
        auto* popup = Find<Popup_LoadPreviousGame>();
        ASSERT_TRUE(popup->IsOpen());
        if (c.decline) popup->Decline();
        else popup->LoadPreviousGame();  // names no existing world or level: discarded, not used
        Player::RunFrames(60);
        // Accepting a record that cannot be used has to remove it as well, otherwise the same
        // offer would come back.
        EXPECT_FALSE(Save::Generic::HasKey(Save::LevelInProgress::m_saveKey)) << c.world << "/" << c.level;
        EXPECT_FALSE(popup->IsOpen());
    }
}

TEST_F(OverlayRewardPopupsTest, TheCalendarPopupShowsTheWeekAndOnlyTheClaimWhileARewardWaits) {
    using Manager = DailyLoginRewardManager;
    engine::World::Instantiate(Resources::Load<GameObject>("Templates/Managers/DailyLoginRewardManager"));
    ASSERT_TRUE(Manager::Instance());
    // Noon on day 20000 since the epoch, twelve hours from either midnight, so the day is clear
    // cut when the offset is zero.
    const int64_t now = 20000LL * 86400 + 12 * 3600;
    // Both clocks are fixed to the same moment. The first also reports success through its
    // reference argument, so the manager sees a valid time.
    Manager::SetClocksForTests({[now](bool& s) { s = true; return now; }, [now] { return now; }});
    Save::Generic::Set<int>(Manager::TimeOffsetHoursKey, 0);
    // The last claim lies exactly 24 hours back, on the day before, so a new reward is waiting.
    Save::Generic::Set<int64_t>(Manager::ClaimTimeKey, now - 86400);
    int opened = 0;
    Manager::RewardBecameActive.Subscribe([&] { ++opened; });
    auto* popup = Find<Popup_DailyLoginReward>();
    ASSERT_TRUE(popup);
    overlay->OpenDailyLoginReward();
    Player::RunFrames(30);
    Transform* content = popup->gameObject()->transform()->Find("Content");
    // Six small tiles and one big one make up the seven days.
    EXPECT_EQ(content->Find("SmallRewards")->childCount(), 6);
    EXPECT_EQ(content->Find("BigRewards")->childCount(), 1);
    // While a reward waits the claim button is the only one offered; the close button takes its
    // place after the claim.
    EXPECT_TRUE(content->Find("ButtonClaim")->gameObject()->activeSelf());
    EXPECT_FALSE(content->Find("ButtonClose")->gameObject()->activeSelf());
    EXPECT_FALSE(content->Find("ComeBackTomorrow")->gameObject()->activeSelf());
    EXPECT_GE(opened, 1);
    // Each tile shows its day; only today's (day 1) claims.
    std::vector<UI_DailyRewardDisplay*> tiles = content->Find("SmallRewards")->GetComponentsInChildren<UI_DailyRewardDisplay>(true);
    ASSERT_EQ(tiles.size(), 6u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_EQ(tiles[i]->GetComponentInChildren<Text>(true)->text(), "DAY " + std::to_string(i + 1)) << i;
        // Only index 0, which is day 1, can be claimed; the tiles after it are for later days and
        // stay locked.
        EXPECT_EQ(tiles[i]->IsClaimable(), i == 0) << i;
    }
    EXPECT_TRUE(tiles[0]->transform()->Find("ClaimNow")->gameObject()->activeSelf());
    EXPECT_FALSE(tiles[1]->transform()->Find("ClaimNow")->gameObject()->activeSelf());
    EXPECT_TRUE(tiles[1]->transform()->Find("Locked")->gameObject()->activeSelf());

    tiles[0]->OnPress();  // today's tile claims
    Player::RunFrames(60);
    EXPECT_FALSE(popup->IsOpen());
    // The count is read from the inventory, so the press has to grant the coins as well as close
    // the popup.
    EXPECT_EQ(PlayerInventory::GetItemCount(Items::GetItemWithID("Currency_Coin")), 500);
    EXPECT_FALSE(content->Find("ButtonClaim")->gameObject()->activeSelf());
    EXPECT_TRUE(content->Find("ButtonClose")->gameObject()->activeSelf());
    EXPECT_GE(popup->SecondsUntilNextReward(), 0.f) << "the countdown stops at 0";
    // The claim rebuilds the tiles, so the pointers collected earlier must not be used and the
    // list is fetched again.
    tiles = content->Find("SmallRewards")->GetComponentsInChildren<UI_DailyRewardDisplay>(true);
    ASSERT_FALSE(tiles.empty());
    EXPECT_TRUE(tiles[0]->transform()->Find("Claimed")->gameObject()->activeSelf()) << "rebuilt after the claim";
    EXPECT_FALSE(tiles[0]->IsClaimable());
    // The manager's state is static, so it is reset here to keep the fixed clocks and the claim
    // out of later tests.
    Manager::ResetState();
}

}  // namespace
