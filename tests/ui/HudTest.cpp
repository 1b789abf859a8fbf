// The run's heads-up display and popups on the real in-level template: the
// experience bar and level-up poll, the skill choice, the revive offer, the
// level-end reveal and the pause popup with the back key.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PopupTestSupport.h"
#include "economy/Attributes.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "economy/XPLevels.h"
#include "engine/Graphic.h"
#include "engine/Selectable.h"
#include "engine/UITestDriver.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "levels/LevelTestWorlds.h"
#include "support/TempDataDir.h"
#include "ui/AndroidBackButton.h"
#include "ui/Button_Skill.h"
#include "ui/UI_Generic.h"
#include "ui/UI_Ingame.h"
#include "ui/UI_XPDisplay.h"

using namespace engine;
using popuptest::PopupFixture;

namespace {

// Puts the in-level root and the managers it relies on into a world built by PopupFixture. Frames
// pass when a test steps Player, so a handler's direct effects can be checked before the first
// step and its timed effects after a known number of them.
class HudTest : public PopupFixture {
protected:
    // The order matters: static state is cleared first, the managers and the hero exist before the
    // template is instantiated, and the level-up subscription comes last, so levelUps counts
    // nothing from the set-up itself.
    void SetUp() override {
        PopupFixture::SetUp();
        Attributes::ResetState();
        Loot::ResetForTests();
        GameManager::SetGameMode(GameManager::GAMEMODE::Default);
        // The run state stays switched off: it starts no run here and forwards no level-up, so the
        // test below is the only way a level-up reaches the in-level root.
        GameObject::Create("Game")->AddComponent<GameManager>()->set_enabled(false);
        xp = GameObject::Create("XPLevels")->AddComponent<XPLevels>();
        skills = GameObject::Create("SkillManager")->AddComponent<SkillManager>();
        GameObject::Create("BackKey")->AddComponent<AndroidBackButton>();
        hero = GameObject::Create("Hero")->AddComponent<PlayerIngame>();
        // The level-up poll waits for a living hero, so without this no choice would open through
        // OnLevelUp.
        hero->Alive = true;
        // The engine qualifier is needed because a global World type exists as well, which makes
        // the bare name ambiguous under the using directive.
        engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI_Ingame"));
        ui = UI_Ingame::Instance();
        // A fatal failure here makes GoogleTest skip the test body, so the tests can use these
        // parts without checking each one again.
        ASSERT_TRUE(ui && ui->Popup_LevelUp() && ui->Popup_Continue() && ui->Popup_LevelEnd() && ui->Joystick() &&
                    ui->Popup_ExitToMenus() && ui->UI_SkillDisplay() && ui->UI_TapToContinue());
        stack = ui->PopupManager();
        Player::Step();  // Start: the skill manager fills its offer (empty here), the bar hides
        // Stands in for the run state and the flow hub, which forward each run level-up to the in-level root.
        XPLevels::_OnLevelUp.Subscribe([this] {
            // Counted before forwarding, so the number covers each level-up raised, whether or not
            // a choice opens for it.
            ++levelUps;
            ui->OnLevelUp();
        });
    }
    // The attribute and loot state is static and would carry over into the next test, so it is
    // cleared before the base class takes the world down.
    void TearDown() override {
        Attributes::ResetState();
        Loot::ResetForTests();
        PopupFixture::TearDown();
    }

    // Returns the component on the loaded template itself, not on an instance. Repeated loads give
    // the same pointer, which is what lets tests compare it with BoundSkill(). A missing template
    // or component gives null.
    static Skill* LibrarySkill(const std::string& id) {
        auto* g = Resources::Load<GameObject>("Templates/Skills/" + id);
        return g ? g->GetComponent<Skill>() : nullptr;
    }
    // Replaces the pool that choices are drawn from, with each skill at its full MaxCount. Skills
    // already owned stay in PlayerSkills. A failed ASSERT leaves just this helper, not the calling
    // test, and the pool then holds the ids before the bad one.
    void Offer(const std::vector<std::string>& ids) {
        skills->AvailableSkills.clear();
        for (const auto& id : ids) {
            Skill* s = LibrarySkill(id);
            ASSERT_NE(s, nullptr) << id;
            skills->AvailableSkills.push_back({s, s->MaxCount()});
        }
    }
    // A skill with no entry in PlayerSkills counts as zero, so callers can compare before and
    // after without caring whether it was ever picked.
    int Owned(Skill* s) const {
        for (const SkillData& d : skills->PlayerSkills)
            if (d.Skill == s) return d.Quantity;
        return 0;
    }
    // Frames until done() or max frames; the number of frames run.
    static int StepUntil(const std::function<bool()>& done, int max = 2000) {
        int frames = 0;
        // The condition is checked before each step, so one that already holds costs no frame and
        // returns 0. Running into max is not reported as a failure: callers must assert the state
        // they waited for.
        while (!done() && frames < max) {
            Player::Step();
            ++frames;
        }
        return frames;
    }
    // Cards that were not drawn stay in the popup as inactive objects, so the active flag decides
    // what counts as shown. The result keeps the popup's card order, and it has to be fetched
    // again after a redraw.
    std::vector<Button_Skill*> ShownButtons() const {
        std::vector<Button_Skill*> out;
        for (const auto& b : ui->Popup_LevelUp()->SkillButtons())
            if (b && b->gameObject()->activeSelf()) out.push_back(b.get());
        return out;
    }
    static Text* FindText(const std::string& path) {
        GameObject* g = UITestDriver::FindElement(path);
        return g ? g->GetComponent<Text>() : nullptr;
    }

    XPLevels* xp = nullptr;
    SkillManager* skills = nullptr;
    PlayerIngame* hero = nullptr;
    UI_Ingame* ui = nullptr;
    PopupManager* stack = nullptr;
    int levelUps = 0;
};

// Follows a single gain through the whole chain: the bar fills, each bound raises a level-up, the
// poll opens a choice, and the second choice waits until the first one is done.
TEST_F(HudTest, OneGainPastTwoBoundsLevelsUpTwiceAndOpensTwoChoicesInTurn) {
    Offer({"Skill_AttackBoost", "Skill_HealthBoost", "Skill_CritMaster", "Skill_Haste"});
    // Just past the second bound: the second level-up falls on the fill's very last step.
    const int gain = static_cast<int>(std::ceil(XPLevels::GetXPRequirementAtLevel(2))) + 1;
    xp->AddXP(gain);
    // Taken before any frame runs, so the time checked below includes the appear clip and the
    // hold, not just the fill.
    const double gainedAt = Time::timeAsDouble();
    auto* bar = ui->GetComponentInChildren<UI_XPDisplay>();
    ASSERT_TRUE(bar && bar->Receiving());
    StepUntil([&] { return levelUps == 2; }, 200);
    ASSERT_EQ(levelUps, 2);
    // The index starts at zero while the popup counts from one, so two level-ups give index 2 here
    // and the text "Level 3" below.
    EXPECT_EQ(xp->CurrentLevelIndex, 2);
    // Both bounds were passed while the fill ran (appear clip, 0.3 s hold, 0.5 s fill).
    EXPECT_LT(Time::timeAsDouble() - gainedAt, 1.2);

    // The first poll waits a full second of game time after its level-up, then pauses and opens.
    StepUntil([&] { return stack->TopPopup() == ui->Popup_LevelUp(); });
    EXPECT_TRUE(GameManager::Paused());
    Text* level = FindText("Popup_LevelUp/Content/LevelText");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->text(), "Level 3");

    for (int choice = 0; choice < 2; ++choice) {
        SCOPED_TRACE(choice);
        ASSERT_EQ(stack->TopPopup(), ui->Popup_LevelUp());
        std::vector<Button_Skill*> buttons = ShownButtons();
        // Four skills are on offer but the popup has three cards, so one skill is left out of each
        // draw.
        ASSERT_EQ(buttons.size(), 3u);
        Skill* picked = buttons[1]->BoundSkill();
        // Compared as a difference because the second round may draw the skill picked in the
        // first, which then goes from 1 to 2.
        const int before = Owned(picked);
        buttons[1]->OnPress();  // too early: ignored
        EXPECT_EQ(Owned(picked), before);
        // Two waits are needed: AllowSelect() opens after the cards have settled, while the stack
        // must also have finished its own opening animation before the press can close the popup.
        StepUntil([&] { return ui->Popup_LevelUp()->AllowSelect(); });
        FramesUntilIdle(stack);
        buttons[1]->OnPress();
        EXPECT_EQ(Owned(picked), before + 1);
        EXPECT_FALSE(GameManager::Paused());
        EXPECT_EQ(ui->UI_SkillDisplay()->BoundSkill(), picked);
        // After the first pick the stack either empties or already has the second choice on top.
        // Either state ends this wait, and the next line then waits for the choice to be fully
        // open.
        if (choice == 0) StepUntil([&] { return !stack->Active() || stack->TopPopup() == ui->Popup_LevelUp(); });
        // In the first round this ends when the second choice is ready. In the second round no
        // choice is left to open, so it uses up its 200 frames, and the check after the loop shows
        // that no third popup came.
        StepUntil([&] { return stack->TopPopup() == ui->Popup_LevelUp() && !stack->PopupActing(); }, 200);
    }
    EXPECT_FALSE(stack->Active());
}

// Checks that the choice runs on unscaled time. With animations on game time the cards would never
// settle, because opening the popup pauses the game.
TEST_F(HudTest, PickUnlocksAfterRealTimeWhilePausedAndCardsSettleInOrder) {
    Offer({"Skill_AttackBoost", "Skill_HealthBoost", "Skill_CritMaster"});
    ui->ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
    ASSERT_TRUE(GameManager::Paused());
    const double opened = Time::unscaledTimeAsDouble();
    const double gameTime = Time::timeAsDouble();
    const auto buttons = ShownButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // A value of -1 marks a card that has not settled yet, so each moment is recorded once, on the
    // first frame where it is seen.
    std::vector<double> settled(3, -1.0);
    double unlocked = -1.0;
    // The condition doubles as a recorder: it runs once before each step and samples the cards and
    // the lock. Times are therefore accurate to about one frame, which the 0.05 s tolerance allows
    // for.
    StepUntil([&] {
        for (size_t i = 0; i < 3; ++i)
            if (settled[i] < 0 && !buttons[i]->Shuffling()) settled[i] = Time::unscaledTimeAsDouble() - opened;
        if (unlocked < 0 && ui->Popup_LevelUp()->AllowSelect()) unlocked = Time::unscaledTimeAsDouble() - opened;
        return unlocked >= 0;
    });
    // A 0.4 s strip: two, three and four passes.
    EXPECT_NEAR(settled[0], 0.8, 0.05);
    EXPECT_NEAR(settled[1], 1.2, 0.05);
    EXPECT_NEAR(settled[2], 1.6, 0.05);
    // The lock opens 0.2 s after the last card settles: 1.6 + 0.2 = 1.8.
    EXPECT_NEAR(unlocked, 1.8, 0.05);
    // Exact equality is fine for these doubles because a paused frame adds nothing to game time.
    EXPECT_EQ(Time::timeAsDouble(), gameTime);  // game time stood still
    // Back key off while the choice is shown, on again after the pick.
    EXPECT_FALSE(AndroidBackButton::m_backButtonAllowed);
    ui->Popup_LevelUp()->SelectSkill(buttons[0]->BoundSkill());
    EXPECT_TRUE(AndroidBackButton::m_backButtonAllowed);
}

// The refresh button depends on the level and on whether the run has used its refresh, so the
// cases share one run and their order matters: the one that uses the refresh comes last.
TEST_F(HudTest, RefreshIsOfferedFromTheFifthLevelOnceAndRelocksThePick) {
    Offer({"Skill_AttackBoost", "Skill_HealthBoost", "Skill_CritMaster", "Skill_Haste"});
    GameObject* refresh = UITestDriver::FindElement("Popup_LevelUp");
    ASSERT_TRUE(refresh);
    Popup_LevelUp* popup = ui->Popup_LevelUp();
    // A missing button also reads as not shown. The case at index 4 guards against that, since it
    // expects the button to be there.
    auto refreshShown = [&] {
        Transform* t = popup->transform()->Find("Content/RefreshButton");
        return t && t->gameObject()->activeSelf();
    };
    // The index is one below the level the player sees: 1, 3 and 4 are levels 2, 4 and 5, so the
    // last two cases sit on either side of the limit.
    struct Case {
        int levelIndex;
        bool shown;
    } cases[] = {{1, false}, {3, false}, {4, true}};
    for (const auto& c : cases) {
        XPLevels::SetCurrentLevel(c.levelIndex);
        ui->ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
        StepUntil([&] { return popup->AllowSelect(); });
        EXPECT_EQ(refreshShown(), c.shown) << "level " << c.levelIndex + 1;
        if (c.shown) {
            // Stands for a finished ad. The redraw happens within the call, so the hidden button
            // and the renewed lock are checked before any frame runs.
            popup->OnAdSuccess();
            EXPECT_FALSE(refreshShown());
            EXPECT_FALSE(popup->AllowSelect());
            const int frames = StepUntil([&] { return popup->AllowSelect(); });
            // The game is paused, so the wait is measured in frames times the unscaled step. The
            // full 1.8 s applies again, as for a newly opened choice.
            EXPECT_NEAR(frames * Time::unscaledDeltaTime(), 1.8, 0.05);
            EXPECT_FALSE(refreshShown());
        }
        // Picking is what closes the popup, and the stack has to be empty before the next case can
        // open its own.
        popup->SelectSkill(ShownButtons().front()->BoundSkill());
        FramesUntilIdle(stack);
        ASSERT_FALSE(stack->Active());
    }
    // Once refreshed, never offered again in this run.
    XPLevels::SetCurrentLevel(6);
    ui->ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
    StepUntil([&] { return popup->AllowSelect(); });
    EXPECT_FALSE(refreshShown());
}

// Covers pools smaller than the three cards, down to an empty one, and a pool that runs dry while
// the popup is already open.
TEST_F(HudTest, WithFewerSkillsLeftOnlyTheDrawnCardsShowAndWithNoneTheChoiceIsSkipped) {
    struct Case {
        std::vector<std::string> ids;
        size_t cards;
    } cases[] = {{{"Skill_AttackBoost", "Skill_HealthBoost"}, 2}, {{"Skill_Haste"}, 1}, {{}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cards);
        Offer(c.ids);
        ui->ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
        // With nothing to draw, the call must return without pausing. A pause here would freeze
        // the run with no popup on screen to end it.
        if (c.cards == 0) {
            EXPECT_FALSE(GameManager::Paused());
            EXPECT_FALSE(stack->Active());
            continue;
        }
        EXPECT_EQ(ShownButtons().size(), c.cards);
        for (Button_Skill* b : ShownButtons()) EXPECT_NE(b->BoundSkill(), nullptr);
        StepUntil([&] { return ui->Popup_LevelUp()->AllowSelect(); });
        ui->Popup_LevelUp()->SelectSkill(ShownButtons().front()->BoundSkill());
        FramesUntilIdle(stack);
    }
    // Every skill used up while the choice is open (a redraw finds none): it closes and resumes.
    Offer({"Skill_Haste"});
    ui->ShowSkillPopup(Popup_LevelUp::Content::LevelUp);
    FramesUntilIdle(stack);
    // Raising the skill to its MaxCount directly uses up the single skill in the pool without
    // closing the popup, so the redraw that follows has nothing left to show.
    Skill* haste = LibrarySkill("Skill_Haste");
    while (Owned(haste) < haste->MaxCount()) skills->AddSkill(haste);
    ui->Popup_LevelUp()->OnAdSuccess();
    EXPECT_TRUE(ShownButtons().empty());
    // The cards vanish within the redraw call, but the popup leaves over a number of frames, so
    // the closed stack and the resumed game are checked after a wait.
    StepUntil([&] { return !stack->Active(); }, 400);
    EXPECT_FALSE(stack->Active());
    EXPECT_FALSE(GameManager::Paused());
    EXPECT_TRUE(AndroidBackButton::m_backButtonAllowed);
}

// Each case sets up one obstacle, raises a level-up, and checks that the request is held back and
// then served once the obstacle is gone.
TEST_F(HudTest, LevelUpPollWaitsForALivingHeroAndIdleStacks) {
    Offer({"Skill_AttackBoost", "Skill_HealthBoost", "Skill_CritMaster"});
    Popup* other = MakePopup(stack, "Other", Clip("UI_PopupAppear"), Clip("UI_PopupDisappear"));
    // The overlay has a popup stack of its own, separate from the in-level one, and the poll has
    // to respect both.
    engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
    struct Case {
        const char* name;
        std::function<void()> block, release;
    } cases[] = {
        {"hero dead", [&] { hero->Alive = false; }, [&] { hero->Alive = true; }},
        {"in-level popup", [&] { stack->OpenPopup(other); }, [&] { stack->CloseTopPopup(); }},
        {"overlay popup", [&] { UI_Generic::Instance()->OnExitGame(); },
         [&] { UI_Generic::Instance()->PopupManager()->CloseTopPopup(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The obstacle has to be in place before the level-up is raised, so that the poll meets it
        // from its first check.
        c.block();
        ui->OnLevelUp();
        Player::RunFrames(150);  // well past the second
        // Contains() is stricter than looking at the top popup: it also catches a choice that was
        // slipped in beneath the blocking one.
        EXPECT_FALSE(stack->Contains(ui->Popup_LevelUp()));
        EXPECT_FALSE(GameManager::Paused());
        // OnLevelUp is not called again after this, so the choice that opens proves that the
        // earlier request was kept.
        c.release();
        StepUntil([&] { return stack->TopPopup() == ui->Popup_LevelUp(); }, 200);
        EXPECT_EQ(stack->TopPopup(), ui->Popup_LevelUp());
        StepUntil([&] { return ui->Popup_LevelUp()->AllowSelect(); });
        ui->Popup_LevelUp()->SelectSkill(ShownButtons().front()->BoundSkill());
        FramesUntilIdle(stack);
    }
}

// Reaching the top takes both the last level index and the full experience amount, so the two are
// set together before the bar is asked to show it.
TEST_F(HudTest, AtTheTopLevelTheBarReadsMaxLevelAndTakesNoMoreExperience) {
    XPLevels::SetCurrentLevel(XPLevels::MaxLevel());
    xp->XP = XPLevels::XPRequirementAtMaxLevel();
    ASSERT_TRUE(XPLevels::MaxLevelReached());
    auto* bar = ui->GetComponentInChildren<UI_XPDisplay>();
    // The level was set directly and no level-up was raised, so the bar is told by hand to refresh
    // its text and slider.
    bar->OnLevelUp();
    EXPECT_EQ(FindText("XPDisplay/LevelText")->text(), "Max Level");
    auto* slider = UITestDriver::FindElement("XPDisplay")->GetComponentInChildren<Slider>(true);
    EXPECT_EQ(slider->normalizedValue(), 0.f);
    const float before = xp->XP;
    xp->AddXP(500);
    EXPECT_EQ(xp->XP, before);
    EXPECT_FALSE(bar->Receiving());
    // Gives a fill that was started by mistake time to run and raise a level-up, which the counter
    // would then show.
    Player::RunFrames(120);
    EXPECT_EQ(levelUps, 0);
}

// Samples the timer text on each frame and keeps the changes, which checks the order of the
// numbers as well as the total time.
TEST_F(HudTest, ReviveCountsDownFiveSecondsOfGameTime) {
    ui->ShowRevive();
    Popup_Continue* offer = ui->Popup_Continue();
    EXPECT_EQ(stack->TopPopup(), offer);
    EXPECT_FALSE(UITestDriver::FindElement("Joystick")->transform()->Find("Content")->gameObject()->activeSelf());
    EXPECT_FALSE(AndroidBackButton::m_backButtonAllowed);
    Text* timer = FindText("Popup_Continue/Content/TimerText");
    ASSERT_TRUE(timer && offer->Counting());
    std::vector<std::string> shown;
    // Paused time holds the countdown.
    Time::SetTimeScale(0.f);
    // Two seconds' worth of frames at time scale zero. If they counted, the list below would start
    // lower than "5" and the total would fall short of 5.0.
    Player::RunFrames(120);
    Time::SetTimeScale(1.f);
    const double start = Time::timeAsDouble();
    // The text is read once more on the call that sees the countdown end, so the expected list
    // also shows that no "0" appears.
    StepUntil([&] {
        if (shown.empty() || shown.back() != timer->text()) shown.push_back(timer->text());
        return !offer->Counting();
    });
    EXPECT_EQ(shown, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_NEAR(Time::timeAsDouble() - start, 5.0, 0.05);
}

// Follows a granted revive: the offer closes first, and then the in-level root brings the controls
// back but holds time until the player is ready.
TEST_F(HudTest, ReviveStopsTheCountdownRevivesAndFreezesUntilATap) {
    ui->ShowRevive();
    FramesUntilIdle(stack);
    Popup_Continue* offer = ui->Popup_Continue();
    offer->DoContinue();
    EXPECT_FALSE(offer->Counting());
    EXPECT_TRUE(GameManager::Instance()->Revived);
    EXPECT_TRUE(AndroidBackButton::m_backButtonAllowed);
    FramesUntilIdle(stack);
    EXPECT_FALSE(stack->Active());
    // The revive flow step: joystick back, time frozen until the first tap.
    ui->OnRevive();
    EXPECT_TRUE(UITestDriver::FindElement("Joystick")->transform()->Find("Content")->gameObject()->activeSelf());
    EXPECT_TRUE(ui->UI_TapToContinue()->Shown());
    EXPECT_TRUE(GameManager::Paused());
    // Without a tap, passing frames must not lift the freeze, so a few go by before the tap.
    Player::RunFrames(30);
    EXPECT_TRUE(GameManager::Paused());
    UITestDriver::TapAt({200, 300});
    EXPECT_FALSE(ui->UI_TapToContinue()->Shown());
    EXPECT_FALSE(GameManager::Paused());
}

// Tries the gem price from both sides on the same open offer: one gem short is refused, and the
// exact amount is accepted.
TEST_F(HudTest, GemsReviveOnlyWhenOwnedAndAFailedTryLeavesTheOfferWithoutCountdown) {
    // Declared first so that it is destroyed last: the resets at both ends of the test run while
    // the temporary directory exists.
    testsupport::TempDataDir data;
    Save::Generic::ResetForTests();
    PlayerInventory::ResetState();
    engine::World::Instantiate(Resources::Load<GameObject>("Templates/Items"));
    Item* gem = Items::Generic() ? Items::Generic()->Gem.get() : nullptr;
    ASSERT_TRUE(gem);
    const int price = MetaData::ReviveGemPrice();
    // Guarantees that price - 1 below is a valid count and that the refused try really lacks a
    // gem.
    ASSERT_GT(price, 0);
    ui->ShowRevive();
    Popup_Continue* offer = ui->Popup_Continue();
    FramesUntilIdle(stack);
    EXPECT_EQ(FindText("Popup_Continue/Content/GemButton/Price")->text(), std::to_string(price));

    PlayerInventory::SetItemCount(gem, price - 1);
    offer->ContinueViaGems();
    // Even a refused try stops the countdown, so the player can get gems without the offer running
    // out.
    EXPECT_FALSE(offer->Counting());
    EXPECT_FALSE(GameManager::Instance()->Revived);
    Player::RunFrames(400);  // past the five seconds: no countdown ends the run any more
    EXPECT_EQ(stack->TopPopup(), offer);

    PlayerInventory::SetItemCount(gem, price);
    offer->ContinueViaGems();
    EXPECT_TRUE(GameManager::Instance()->Revived);
    // The count was set to exactly the price, so zero left means the price was charged once and in
    // full.
    EXPECT_EQ(PlayerInventory::GetItemData(gem).Quantity, 0);
    FramesUntilIdle(stack);
    EXPECT_FALSE(stack->Active());
    PlayerInventory::ResetState();
    Save::Generic::ResetForTests();
}

// Measures when each loot tile and the button appear, in seconds after the popup opens, for no
// loot, three different items and two stacks of one item.
TEST_F(HudTest, LevelEndRevealsTheLootOneTileAtATimeThenTheContinueButton) {
    GameObject* items = Resources::Load<GameObject>("Templates/Items");
    ASSERT_TRUE(items);
    auto item = [&](const std::string& path) {
        Transform* t = items->transform()->Find(path);
        return t ? t->gameObject()->GetComponent<Item>() : nullptr;
    };
    std::vector<Item*> currencies;
    for (Item* i : items->GetComponentsInChildren<Item>(true))
        if (i->GetItemType() == Item::Type::Currency) currencies.push_back(i);
    Item* bow = item("Weapons/Weapon_Bow");
    ASSERT_TRUE(currencies.size() >= 2 && bow);
    Item* coin = currencies[0];
    Item* gem = currencies[1];
    Popup_LevelEnd* summary = ui->Popup_LevelEnd();
    Transform* lootParent = summary->transform()->Find("Content/LootContent/LootParent");
    GameObject* continueButton = summary->transform()->Find("Content/ContinueButton")->gameObject();
    GameObject* lootTopic = summary->transform()->Find("Content/LootTopic")->gameObject();
    // Tiles start at 2.0 s and follow 0.1 s apart, and the button comes 0.4 s after the last one:
    // 2.2 + 0.4 = 2.6 for three tiles, 2.0 + 0.4 = 2.4 for one. Without loot it comes at 1.6.
    struct Case {
        std::vector<ItemData> loot;
        std::vector<double> tiles;
        double button;
    } cases[] = {{{}, {}, 1.6},
                 {{ItemData(coin, 30), ItemData(bow, 1), ItemData(gem, 5)}, {2.0, 2.1, 2.2}, 2.6},
                 {{ItemData(coin, 30), ItemData(coin, 5)}, {2.0}, 2.4}};  // one merged entry
    for (auto& c : cases) {
        SCOPED_TRACE(c.loot.size());
        Loot::ResetForTests();
        for (const auto& d : c.loot) Loot::AddItem(d);
        ui->ShowGameOver();
        ASSERT_EQ(stack->TopPopup(), summary);
        EXPECT_FALSE(summary->Completed());
        const double opened = Time::timeAsDouble();
        std::vector<double> tiles;
        double button = -1;
        // Each new child of the loot parent gets the time of the frame where it is first seen, so
        // tiles that arrived together would share one time and miss their expected gaps.
        StepUntil([&] {
            while (static_cast<int>(tiles.size()) < lootParent->childCount()) tiles.push_back(Time::timeAsDouble() - opened);
            if (continueButton->activeSelf()) button = Time::timeAsDouble() - opened;
            return button >= 0;
        });
        EXPECT_EQ(lootTopic->activeSelf(), !c.loot.empty());
        ASSERT_EQ(tiles.size(), c.tiles.size());
        for (size_t i = 0; i < tiles.size(); ++i) EXPECT_NEAR(tiles[i], c.tiles[i], 0.03) << i;
        EXPECT_NEAR(button, c.button, 0.03);
        EXPECT_FALSE(AndroidBackButton::m_backButtonAllowed);
        stack->CloseAllPopups();
        FramesUntilIdle(stack);
        // Iterates over a copy because detaching a tile changes the child list. The tiles have to
        // go, or the next case would count them as its own at time zero.
        for (Transform* t : std::vector<Transform*>(lootParent->children().begin(), lootParent->children().end()))
            t->SetParent(nullptr, false);
    }
}

// The popup takes its boss name from the current level and its number from the stage, so a small
// world with one level is set up first.
TEST_F(HudTest, VictoryNamesTheBossAndTheNewBestShowsOnlyForABeatenEndlessScore) {
    ::World* forest = leveltest::MakeWorld("Forest", ::World::IDENTIFIER::Forest);
    Level* level = leveltest::AddLevel(forest, "Forest_01", {LevelRoom::TYPE::Battle}, "Forest_Boss_01");
    WorldManager::m_worlds = {forest};
    WorldManager::SetWorld(forest);
    WorldManager::SetLevel(level);
    // A value other than the first stage, so the number in the popup must come from the run.
    GameManager::Instance()->Stage = 3;
    Popup_LevelEnd* summary = ui->Popup_LevelEnd();
    struct Case {
        GameManager::GAMEMODE mode;
        bool newBest;
    } cases[] = {{GameManager::GAMEMODE::Default, false}, {GameManager::GAMEMODE::Infinity, true}};
    for (const auto& c : cases) {
        GameManager::SetGameMode(c.mode);
        ui->OnQuestCompleted();
        EXPECT_TRUE(summary->Completed());
        EXPECT_EQ(FindText("Popup_LevelEnd/Content/Completed/BossDefeated")->text(), level->Name() + " defeated!");
        EXPECT_EQ(FindText("Popup_LevelEnd/Content/StageNumber")->text(), "3");
        EXPECT_FALSE(summary->transform()->Find("Content/Failed")->gameObject()->activeSelf());
        EXPECT_EQ(summary->transform()->Find("Content/NewBest")->gameObject()->activeSelf(), c.newBest);
        stack->CloseAllPopups();
        FramesUntilIdle(stack);
    }
}

// One key has three outcomes: it opens the pause, closes it again, or closes whatever popup lies
// on top. Each press waits for the stack to settle first.
TEST_F(HudTest, BackKeyTogglesThePauseAndStepsBackFromTheLeaveConfirmation) {
    PressBack();
    EXPECT_TRUE(GameManager::Paused());
    EXPECT_EQ(stack->TopPopup(), ui->Popup_Pause());
    FramesUntilIdle(stack);
    PressBack();
    FramesUntilIdle(stack);
    EXPECT_FALSE(GameManager::Paused());
    EXPECT_FALSE(stack->Active());

    // Pause, leave, then back: the confirmation closes and the pause popup returns, still paused.
    PressBack();
    FramesUntilIdle(stack);
    ui->Popup_Pause()->GoToMenu();
    // Leaving swaps one popup for another, so the wait names the popup it expects and also
    // requires the stack to have stopped moving.
    StepUntil([&] { return stack->TopPopup() == ui->Popup_ExitToMenus() && !stack->PopupActing(); }, 200);
    PressBack();
    StepUntil([&] { return stack->TopPopup() == ui->Popup_Pause() && !stack->PopupActing(); }, 200);
    EXPECT_EQ(stack->TopPopup(), ui->Popup_Pause());
    EXPECT_TRUE(GameManager::Paused());
    ui->Popup_Pause()->Resume();
    FramesUntilIdle(stack);
    EXPECT_FALSE(GameManager::Paused());

    // A back press that closes an overlay popup does not leave the run frozen.
    engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
    UI_Generic::Instance()->OnExitGame();
    FramesUntilIdle(UI_Generic::Instance()->PopupManager());
    PressBack();
    FramesUntilIdle(UI_Generic::Instance()->PopupManager());
    EXPECT_FALSE(UI_Generic::Instance()->PopupManager()->Active());
    // The press was used up by the overlay's popup, so it must not open the pause popup on the
    // in-level stack as well.
    EXPECT_FALSE(stack->Active());
    EXPECT_FALSE(GameManager::Paused());
}

// A skill owned several times gets one card for each point: one attack and three haste make 1 + 3
// = 4 cards, grouped in the order the skills were first gained.
TEST_F(HudTest, PauseListShowsOneCardPerOwnedPoint) {
    Skill* attack = LibrarySkill("Skill_AttackBoost");
    Skill* haste = LibrarySkill("Skill_Haste");
    skills->AddSkill(attack);
    skills->AddSkill(haste);
    skills->AddSkill(haste);
    skills->AddSkill(haste);
    ui->OpenPausePopup();
    Transform* list = ui->Popup_Pause()->transform()->Find("Content/SkillList");
    ASSERT_TRUE(list);
    ASSERT_EQ(list->childCount(), 4);
    std::vector<Skill*> shown;
    for (Transform* t : list->children()) shown.push_back(t->gameObject()->GetComponent<UI_SkillDisplay>()->BoundSkill());
    EXPECT_EQ(shown, (std::vector<Skill*>{attack, haste, haste, haste}));
    // Reopened, the list is rebuilt rather than added to.
    ui->Popup_Pause()->Resume();
    FramesUntilIdle(stack);
    ui->OpenPausePopup();
    EXPECT_EQ(list->childCount(), 4);
}

}  // namespace
