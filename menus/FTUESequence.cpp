/*
 * Holds the trigger rules and the progress of one guidance sequence. The manager asks Triggered,
 * then calls StartSequence; after that, a tap on PendingFTUEObject leads to NextStep, until the
 * steps run out and completion is saved.
 */
#include "menus/FTUESequence.h"

#include "ads_analytics/AnalyticsMain.h"
#include "economy/PlayerInventory.h"
#include "foundation/SaveGeneric.h"
#include "menus/FTUEManager.h"
#include "menus/FTUEObject.h"

namespace {
// Part of the save key, as in "FTUESequenceCompletedFirstPlay"; changing it makes finished
// sequences count as new.
const std::string kCompletedPrefix = "FTUESequenceCompleted";
}

void FTUESequence::FTUEStep::Reflect(engine::TypeBuilder<FTUEStep>& t) {
    t.field("FTUEObjectID", &FTUEStep::FTUEObjectID);
}
ENGINE_REGISTER(FTUESequence::FTUEStep);

void FTUESequence::Reflect(engine::TypeBuilder<FTUESequence>& t) {
    t.field("ID", &FTUESequence::ID).field("Priority", &FTUESequence::Priority).field("Sequence", &FTUESequence::Sequence);
}
ENGINE_REGISTER(FTUESequence);

bool FTUESequence::Completed() const { return Save::Generic::Get<bool>(kCompletedPrefix + ID, false); }

bool FTUESequence::Triggered() const {
    if (Completed()) return false;
    // Holds during the first menu opening alone; from the second on, an unfinished FirstPlay no
    // longer triggers.
    if (ID == "FirstPlay") return Analytics::Main::TimesMainMenuOpenedLifetime() == 1;
    if (ID == "LootBoxOpen") return PlayerInventory::LootBoxesInInventory() && !Analytics::Main::HasOpenedALootBox();
    if (ID == "FirstNewGear") return PlayerInventory::HasNewItems() && !Analytics::Main::HasViewedAGear();
    if (ID == "UpgradeGear") return PlayerInventory::HasUpgradeableItems() && !Analytics::Main::HasUpgradedAGear();
    return false;
}

void FTUESequence::PointAtStep() {
    FTUEManager* manager = FTUEManager::Instance();
    FTUEObject* target = nullptr;
    if (manager && m_stepIndex < static_cast<int>(Sequence.size()))
        target = manager->GetFTUEObjectByID(Sequence[m_stepIndex].FTUEObjectID);
    // The awaited target and the finger change together; an unknown ID clears both.
    PendingFTUEObject = target;
    if (manager) manager->SetActiveFTUEObject(target);
}

void FTUESequence::StartSequence() {
    m_stepIndex = 0;
    PointAtStep();
}

// With two steps, the first tap moves the index to 1 and points at the second target; the next
// makes it 2, which ends the sequence.
void FTUESequence::NextStep() {
    ++m_stepIndex;
    if (m_stepIndex < static_cast<int>(Sequence.size())) {
        PointAtStep();
        return;
    }
    PendingFTUEObject = nullptr;
    // Saved before the manager is told, because it polls at once and would otherwise find this
    // sequence still triggered.
    Save::Generic::Set(kCompletedPrefix + ID, true);
    if (FTUEManager* manager = FTUEManager::Instance()) manager->OnSequenceCompleted();
}
