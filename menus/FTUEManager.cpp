/*
 * Runs the guided taps of the menu. Awake gathers the sequences, and a frame later CollectTargets
 * gathers the tap targets and opens the gate that PollSequences checks. A poll, caused by an
 * inventory change, a finished sequence or an outside call, starts one triggered sequence, which
 * looks up its target here and has the finger placed on it. Taps come back through
 * OnFTUEObjectClicked and advance the sequence until it reports completion.
 */
#include "menus/FTUEManager.h"

#include <algorithm>

#include "economy/PlayerInventory.h"
#include "foundation/Log.h"
#include "menus/FTUEObject.h"
#include "menus/FTUESequence.h"
#include "menus/UI_MainMenu.h"
#include "ui/UI_Generic.h"

using namespace engine;

void FTUEManager::Reflect(TypeBuilder<FTUEManager>& t) {
    t.field("m_tutorialFingerTemplate", &FTUEManager::m_tutorialFingerTemplate)
        .op("PollSequences", &FTUEManager::PollSequences);
}
ENGINE_REGISTER(FTUEManager);

void FTUEManager::Awake() {
    if (!AwakeSingleton()) return;
    FTUESequences.clear();
    for (FTUESequence* s : GetComponentsInChildren<FTUESequence>(true)) FTUESequences.emplace_back(s);
}

void FTUEManager::Start() {
    if (Instance() != this) return;
    StartRoutine(CollectNextFrame());
}

// Polls made before this has run return without effect and are not queued, so a later poll has to
// pick up what they would have started.
Routine FTUEManager::CollectNextFrame() {
    co_await NextFrame{};
    CollectTargets();
}

void FTUEManager::CollectTargets() {
    m_FTUEObjects.clear();
    auto collect = [this](Component* root) {
        if (!root) return;
        // Searches from the top of the hierarchy the menu or overlay sits in, so targets beside or
        // above that component are found too.
        for (FTUEObject* o : root->transform()->root()->GetComponentsInChildren<FTUEObject>(true))
            m_FTUEObjects.emplace_back(o);
    };
    collect(UI_MainMenu::Instance());
    collect(UI_Generic::Instance());
    m_initialized = true;
}

void FTUEManager::OnEnable() {
    if (Instance() != this) return;
    // The callback holds a Ref and tests it on each call, so it does nothing once the manager is
    // gone.
    Ref<FTUEManager> self(this);
    m_inventoryToken = PlayerInventory::InventoryUpdated.Subscribe([self] {
        if (FTUEManager* m = self.get()) m->PollSequences();
    });
}

void FTUEManager::OnDisable() {
    PlayerInventory::InventoryUpdated.Unsubscribe(m_inventoryToken);
    m_inventoryToken = 0;
}

void FTUEManager::PollSequences() {
    if (!m_initialized) return;
    std::vector<FTUESequence*> triggered;
    for (const Ref<FTUESequence>& r : FTUESequences)
        if (FTUESequence* s = r.get(); s && s->Triggered()) triggered.push_back(s);
    if (triggered.empty()) return;
    // The stable sort keeps hierarchy order among equals: priorities 1, 5, 5 become 5, 5, 1, and
    // the earlier of the two fives starts.
    std::stable_sort(triggered.begin(), triggered.end(),
                     [](const FTUESequence* a, const FTUESequence* b) { return a->Priority > b->Priority; });
    m_currentSequence = triggered.front();
    Log::Print(Log::SOURCE::Tutorials, "FTUE Sequence starting: " + triggered.front()->ID);
    triggered.front()->StartSequence();
}

void FTUEManager::OnFTUEObjectClicked(FTUEObject* target) {
    FTUESequence* current = m_currentSequence.get();
    // With no sequence running, a tap on a target just clears a leftover finger.
    if (!current) {
        SetActiveFTUEObject(nullptr);
        return;
    }
    if (target && current->PendingFTUEObject.get() == target) current->NextStep();
}

// The old finger goes first, so at most one is shown and a null target or template leaves none.
// The new one is parented to the target and moves with it.
void FTUEManager::SetActiveFTUEObject(FTUEObject* target) {
    if (GameObject* finger = TappingFinger.get()) engine::World::Destroy(finger);
    TappingFinger = nullptr;
    GameObject* tmpl = m_tutorialFingerTemplate.get();
    if (!target || !tmpl) return;
    Transform* at = target->transform();
    GameObject* finger = engine::World::Instantiate(tmpl, at->position(), Quat::Identity(), at);
    finger->transform()->set_localScale(Vector3(1.f));
    TappingFinger = finger;
}

// The order matters: the poll may start another sequence and place its finger at once, and
// clearing afterwards would wipe both.
void FTUEManager::OnSequenceCompleted() {
    m_currentSequence = nullptr;
    SetActiveFTUEObject(nullptr);
    PollSequences();
}

// The first match wins, so a second object with the same ID is never returned;
// DuplicateFTUEObjectCheck reports such IDs.
FTUEObject* FTUEManager::GetFTUEObjectByID(const std::string& id) const {
    for (const Ref<FTUEObject>& r : m_FTUEObjects)
        if (FTUEObject* o = r.get(); o && o->ID == id) return o;
    Log::Print(Log::SOURCE::Tutorials, "Couldn't find FTUEObject with ID: " + id);
    return nullptr;
}

FTUESequence* FTUEManager::GetFTUESequenceByID(const std::string& id) const {
    for (const Ref<FTUESequence>& r : FTUESequences)
        if (FTUESequence* s = r.get(); s && s->ID == id) return s;
    Log::Print(Log::SOURCE::Tutorials, "Couldn't find FTUESequence with ID: " + id);
    return nullptr;
}

namespace {
// One error per element that has a namesake.
template <class T>
void ReportDuplicates(const std::vector<Ref<T>>& all, const std::string& what) {
    for (size_t i = 0; i < all.size(); ++i) {
        const T* a = all[i].get();
        if (!a) continue;
        // Compares with the whole list, not just later entries: IDs A, B, A give two errors, one
        // for each A.
        for (size_t j = 0; j < all.size(); ++j) {
            const T* b = all[j].get();
            if (i != j && b && a->ID == b->ID) {
                Log::Print(Log::SOURCE::Tutorials, what + a->ID, Log::LOGTYPE::Error);
                break;
            }
        }
    }
}
}  // namespace

void FTUEManager::DuplicateFTUEObjectCheck() const {
    ReportDuplicates(m_FTUEObjects, "Duplicate FTUEObject IDs found with ID: ");
}

void FTUEManager::DuplicateFTUESequenceCheck() const {
    ReportDuplicates(FTUESequences, "Duplicate FTUESequence IDs found with ID: ");
}

FTUESequence* FTUEManager::CurrentSequence() const { return m_currentSequence.get(); }
