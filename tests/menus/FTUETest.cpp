// First-time guidance: triggers, priorities, taps along a sequence, completion.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "ads_analytics/AnalyticsMain.h"
#include "economy/EconomyFixture.h"
#include "economy/PlayerInventory.h"
#include "engine/Player.h"
#include "engine/Selectable.h"
#include "foundation/SaveGeneric.h"
#include "menus/FTUEManager.h"
#include "menus/FTUEObject.h"
#include "menus/FTUESequence.h"
#include "ui/UI_Generic.h"

namespace {

using namespace engine;

// Builds an overlay with tap targets and a manager with scripted sequences, then checks which
// sequence runs, where its finger sits and when its completion is saved. A test sets up the
// trigger state, such as the menu-opening count or a loot box, builds the manager, polls it and
// presses buttons through Tap. The ID on an FTUEObject ties a button to a sequence step. Polling
// has an effect only once the manager has collected its targets, two player steps after it is
// activated.
class FTUETest : public testsupport::EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        // The overlay has to exist before the targets, since AddTarget parents each button to it.
        overlay = engine::World::Instantiate(Resources::Load<GameObject>(UI_Generic::TemplatePath));
        finger = GameObject::Create("Finger");
        // Serves only as the template handed to the manager, so it stays inactive and is not
        // itself visible.
        finger->SetActive(false);
        for (const char* id : {"Play", "TabHero", "OpenBox", "Gear", "Upgrade"}) AddTarget(id);
    }

    Button* AddTarget(const std::string& id) {
        GameObject* g = GameObject::Create("Button_" + id);
        g->transform()->SetParent(overlay->transform(), false);
        // The x position is the number of targets added so far, so Play sits at 0, TabHero at 1
        // and OpenBox at 2. Distinct places give the finger's position check its meaning: at one
        // shared spot, any target would pass.
        g->transform()->set_localPosition(Vector3(static_cast<float>(targets.size()), 2, 0));
        auto* button = g->AddComponent<Button>();
        g->AddComponent<FTUEObject>()->ID = id;
        // Adding an ID twice would replace the map entry while the first button stayed in the
        // overlay.
        targets[id] = button;
        return button;
    }

    // Manager with the given sequences (id, priority, steps), woken, started and its targets collected.
    FTUEManager* MakeManager(const std::vector<std::tuple<std::string, int, std::vector<std::string>>>& sequences) {
        GameObject* g = GameObject::Create("FTUEManager");
        // Kept inactive while it is assembled, so that the manager wakes with its sequences and
        // finger template already in place.
        g->SetActive(false);
        for (const auto& [id, priority, steps] : sequences) {
            GameObject* child = GameObject::Create(id);
            child->transform()->SetParent(g->transform(), false);
            auto* s = child->AddComponent<FTUESequence>();
            s->ID = id;
            s->Priority = priority;
            for (const std::string& step : steps) s->Sequence.push_back({step});
        }
        auto* m = g->AddComponent<FTUEManager>();
        m->SetTutorialFingerTemplate(finger);
        g->SetActive(true);
        Player::Step();  // Start
        Player::Step();  // targets collected one frame later
        return m;
    }

    // Gives "none" when nothing runs, so a failed comparison prints a readable name and no null
    // pointer is followed.
    static std::string Current(const FTUEManager* m) {
        return m->CurrentSequence() ? m->CurrentSequence()->ID : std::string("none");
    }
    // The finger is parented to the button it points at, so its parent identifies the target. Null
    // means that no finger is shown.
    Transform* FingerParent(const FTUEManager* m) const {
        const GameObject* f = m->TappingFinger.get();
        return f ? f->transform()->parent() : nullptr;
    }
    // The ID must have been registered with AddTarget, because the map's index operator would
    // insert a null button for an unknown one. The step afterwards lets a removed finger really
    // disappear before children are counted.
    void Tap(const std::string& id) {
        targets[id]->Press();
        Player::Step();  // deferred destroys
    }

    GameObject* overlay = nullptr;
    GameObject* finger = nullptr;
    std::map<std::string, Button*> targets;
};

// Of 0, 1 and 2 openings, only exactly 1 triggers FirstPlay; with the other two no sequence runs
// and no finger appears.
TEST_F(FTUETest, FirstPlayTriggersOnlyOnTheFirstMenuOpening) {
    for (const auto& [openings, runs] : std::vector<std::pair<int, bool>>{{0, false}, {1, true}, {2, false}}) {
        // Clears the saved completion flag, so that the opening count alone decides each case.
        Save::Generic::RemoveKey("FTUESequenceCompletedFirstPlay");
        Analytics::Main::SetTimesMainMenuOpenedLifetime(openings);
        FTUEManager* m = MakeManager({{"FirstPlay", 0, {"Play"}}});
        m->PollSequences();
        EXPECT_EQ(Current(m), runs ? "FirstPlay" : "none") << openings;
        EXPECT_EQ(FingerParent(m), runs ? targets["Play"]->transform() : nullptr) << openings;
        engine::World::Destroy(m->gameObject());
        // Completes the deferred destroy, so the next case does not start with the previous
        // manager still alive.
        Player::Step();
    }
}

// Assembles the manager by hand because MakeManager already takes the two steps that this test has
// to poll ahead of.
TEST_F(FTUETest, PollingBeforeTargetsAreCollectedDoesNothing) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    GameObject* g = GameObject::Create("FTUEManager");
    g->SetActive(false);
    auto* s = GameObject::Create("FirstPlay")->AddComponent<FTUESequence>();
    s->transform()->SetParent(g->transform(), false);
    s->ID = "FirstPlay";
    s->Sequence.push_back({"Play"});
    auto* m = g->AddComponent<FTUEManager>();
    m->SetTutorialFingerTemplate(finger);
    g->SetActive(true);
    // The opening count already satisfies the trigger, so only the uncollected targets hold the
    // sequence back here. The same poll succeeds after the two steps below.
    m->PollSequences();
    EXPECT_EQ(m->CurrentSequence(), nullptr);
    Player::Step();
    Player::Step();
    ASSERT_TRUE(m->Initialized());
    m->PollSequences();
    EXPECT_EQ(Current(m), "FirstPlay");
}

// Walks a two-step sequence: the index stays 0 after a tap on Play, becomes 1 after TabHero, and
// the next tap on Play completes it.
TEST_F(FTUETest, TappingThePendingTargetAdvancesAndTheLastStepIsSaved) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    FTUEManager* m = MakeManager({{"FirstPlay", 0, {"TabHero", "Play"}}});
    m->PollSequences();
    FTUESequence* s = m->CurrentSequence();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(FingerParent(m), targets["TabHero"]->transform());
    EXPECT_EQ(m->TappingFinger->transform()->position(), targets["TabHero"]->transform()->position());

    Tap("Play");  // not pending: ignored
    EXPECT_EQ(s->StepIndex(), 0);
    Tap("TabHero");
    EXPECT_EQ(s->StepIndex(), 1);
    EXPECT_EQ(FingerParent(m), targets["Play"]->transform());
    EXPECT_EQ(overlay->transform()->Find("Button_TabHero")->childCount(), 0) << "old finger removed";

    Tap("Play");
    // The key is a fixed prefix followed by the sequence ID, and it is written when the last step
    // is tapped.
    EXPECT_TRUE(Save::Generic::Get<bool>("FTUESequenceCompletedFirstPlay", false));
    EXPECT_TRUE(s->Completed());
    EXPECT_EQ(m->CurrentSequence(), nullptr);
    EXPECT_EQ(m->TappingFinger.get(), nullptr);
    // The opening count is still 1, so nothing but the completion can keep FirstPlay from starting
    // again.
    m->PollSequences();
    EXPECT_EQ(m->CurrentSequence(), nullptr) << "a completed sequence never triggers again";
}

// FirstPlay has priority 0 and the loot box sequence 5, so the box takes over even though
// FirstPlay has already reached step 1.
TEST_F(FTUETest, AHigherPriorityLootBoxReplacesTheRunningSequenceAtItsFirstStep) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    FTUEManager* m = MakeManager({{"FirstPlay", 0, {"TabHero", "Play"}}, {"LootBoxOpen", 5, {"OpenBox"}}});
    m->PollSequences();
    Tap("TabHero");
    ASSERT_EQ(Current(m), "FirstPlay");

    // Guards the front() call below, which is undefined on an empty list.
    ASSERT_FALSE(items->LootBoxes.empty());
    PlayerInventory::SetItemCount(items->LootBoxes.front().get(), 1);
    // This notification alone makes the manager choose again; the test does not poll a second
    // time.
    PlayerInventory::OnInventoryUpdated();
    EXPECT_EQ(Current(m), "LootBoxOpen");
    EXPECT_EQ(FingerParent(m), targets["OpenBox"]->transform());

    // Completing it hands over to the next triggered sequence at once, from its first step.
    Tap("OpenBox");
    EXPECT_EQ(Current(m), "FirstPlay");
    // The interrupted sequence does not resume where it stopped: it was at step 1 and comes back
    // at 0.
    EXPECT_EQ(m->CurrentSequence()->StepIndex(), 0);
    EXPECT_EQ(FingerParent(m), targets["TabHero"]->transform());
}

// NoRule has priority 9 against 0 but cannot win, since a sequence must be triggered before its
// priority counts. FirstPlay is therefore chosen again, and being chosen again takes it from step
// 1 back to 0.
TEST_F(FTUETest, AnInventoryChangeRestartsTheBestSequenceAtStepZero) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    FTUEManager* m = MakeManager({{"FirstPlay", 0, {"TabHero", "Play"}}, {"NoRule", 9, {"Gear"}}});
    m->PollSequences();
    Tap("TabHero");
    ASSERT_EQ(m->CurrentSequence()->StepIndex(), 1);
    PlayerInventory::OnInventoryUpdated();
    EXPECT_EQ(Current(m), "FirstPlay") << "an ID without a rule never triggers";
    EXPECT_EQ(m->CurrentSequence()->StepIndex(), 0);
}

// Both sequences are triggered with priority 1, so the first child wins. Its step names an ID that
// no button carries, which leaves the pending object and the finger null; the manager does not
// fall through to FirstPlay.
TEST_F(FTUETest, EqualPrioritiesKeepHierarchyOrderAndAMissingTargetShowsNoFinger) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    PlayerInventory::SetItemCount(items->LootBoxes.front().get(), 1);
    FTUEManager* m = MakeManager({{"LootBoxOpen", 1, {"Nowhere"}}, {"FirstPlay", 1, {"Play"}}});
    m->PollSequences();
    EXPECT_EQ(Current(m), "LootBoxOpen");
    EXPECT_EQ(m->CurrentSequence()->PendingFTUEObject.get(), nullptr);
    EXPECT_EQ(m->TappingFinger.get(), nullptr);
    Tap("Play");
    EXPECT_EQ(Current(m), "LootBoxOpen") << "waits without a finger";
}

// Places the finger directly, without polling, so no sequence is current. A tap on a different
// button still removes it, and no completion is written.
TEST_F(FTUETest, ATapWithoutARunningSequenceOnlyRemovesTheFinger) {
    FTUEManager* m = MakeManager({{"FirstPlay", 0, {"Play"}}});
    m->SetActiveFTUEObject(targets["Gear"]->GetComponent<FTUEObject>());
    ASSERT_NE(m->TappingFinger.get(), nullptr);
    Tap("Play");
    EXPECT_EQ(m->TappingFinger.get(), nullptr);
    EXPECT_FALSE(Save::Generic::Get<bool>("FTUESequenceCompletedFirstPlay", false));
}

// Uses the shipped template instead of MakeManager, so its IDs, order and priorities are what is
// tested.
TEST_F(FTUETest, TheShippedGuidancePointsAtThePlayButtonOnTheFirstOpening) {
    Analytics::Main::SetTimesMainMenuOpenedLifetime(1);
    // The template's play step looks for this ID, not the "Play" used by the other tests. The
    // button has to exist before the two steps below, in which targets are collected.
    AddTarget("PlayButton");
    auto* m = engine::World::Instantiate(Resources::Load<GameObject>("Templates/UI/MainMenu/FTUEManager"))
                  ->GetComponent<FTUEManager>();
    ASSERT_NE(m, nullptr);
    std::vector<std::string> ids;
    for (const auto& s : m->FTUESequences) ids.push_back(s->ID);
    // Order matters as well as content, because hierarchy order decides between equal priorities.
    EXPECT_EQ(ids, (std::vector<std::string>{"FirstPlay", "LootBoxOpen", "FirstNewGear", "UpgradeGear"}));
    Player::Step();
    Player::Step();
    // A loot box in the inventory as well: the first opening still guides to play.
    PlayerInventory::SetItemCount(items->LootBoxes.front().get(), 1);
    m->PollSequences();
    ASSERT_EQ(Current(m), "FirstPlay");
    EXPECT_EQ(FingerParent(m), targets["PlayButton"]->transform());
    Tap("PlayButton");
    // The loot box sequence was triggered all along and follows as soon as FirstPlay is completed,
    // without another poll.
    EXPECT_EQ(Current(m), "LootBoxOpen");
}

}  // namespace
