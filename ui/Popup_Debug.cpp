/*
 * Backs the debug menu: a main popup of actions, three popups that list items, scenes and skills,
 * and the button of the scene list. The list popups fill themselves in Start by cloning a template
 * under a parent, one clone per entry, and stay empty when either is unset. Main popup actions
 * that change progress, gear or the login day end with a restart through SceneController, while
 * gifts of coins and gems take effect without one.
 */
#include "ui/Popup_Debug.h"

#include <charconv>

#include "ads_analytics/AdManager.h"
#include "economy/DailyLoginRewardManager.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerGear.h"
#include "economy/PlayerInventory.h"
#include "economy/Progress.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SceneController.h"
#include "framework/backend/PFPlayerData.h"
#include "framework/backend/PFPlayerInventory.h"
#include "hero/SkillLibrary.h"
#include "hero/SkillManager.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_MainMenu.h"
#include "ui/Button_Skill.h"
#include "ui/UI_Debug.h"

using namespace engine;

namespace {
// Shared by the inventory additions below, so that what they add is booked as debug and not as
// earned.
const auto kDebugEvent = PlayerInventory::EVENT::debug;
const auto kDebugReason = PlayerInventory::MOVEMENT_REASON_NAME::debug;

void CloseDebugTop() {
    // The debug interface may be absent; then this and the forwarding actions below do nothing.
    if (UI_Debug* d = UI_Debug::Instance()) d->CloseTopPopup();
}
}  // namespace

void Popup_Debug::Reflect(TypeBuilder<Popup_Debug>& t) {
    t.field("m_contentIngameOnly", &Popup_Debug::m_contentIngameOnly)
        .field("m_contentMenuOnly", &Popup_Debug::m_contentMenuOnly)
        .field("m_textGearIndex", &Popup_Debug::m_textGearIndex)
        .field("m_textLoginRewardIndex", &Popup_Debug::m_textLoginRewardIndex)
        .op("ToggleDebugLog", &Popup_Debug::ToggleDebugLog)
        .op("ShowSkillSelection", &Popup_Debug::ShowSkillSelection)
        .op("OpenSceneSelection", &Popup_Debug::OpenSceneSelection)
        .op("ClosePopup", &Popup_Debug::ClosePopup)
        .op("HardReset", &Popup_Debug::HardReset)
        .op("CompleteQuests", &Popup_Debug::CompleteQuests)
        .op("ShowInterstitial", &Popup_Debug::ShowInterstitial)
        .op("AdSuccess", &Popup_Debug::AdSuccess)
        .op("AdFailed", &Popup_Debug::AdFailed)
        .op("ShowAdTestSuite", &Popup_Debug::ShowAdTestSuite)
        .op("SetPredeterminedGearIndex", &Popup_Debug::SetPredeterminedGearIndex)
        .op("SetLoginRewardIndex", &Popup_Debug::SetLoginRewardIndex);
}
ENGINE_REGISTER(Popup_Debug);

void Popup_Debug::Open() {
    Popup::Open();
    // The two singletons tell a run from the main menu. With neither present both blocks are
    // hidden.
    if (GameObject* g = m_contentIngameOnly.get()) g->SetActive(GameManager::Instance() != nullptr);
    if (GameObject* g = m_contentMenuOnly.get()) g->SetActive(UI_MainMenu::Instance() != nullptr);
}

void Popup_Debug::ToggleDebugLog() {
    if (UI_Debug* d = UI_Debug::Instance()) d->ToggleDebugLogView();
}
void Popup_Debug::ShowSkillSelection() {
    if (UI_Debug* d = UI_Debug::Instance()) d->OpenSkillSelection();
}
void Popup_Debug::OpenSceneSelection() {
    if (UI_Debug* d = UI_Debug::Instance()) d->OpenSceneSelection();
}
void Popup_Debug::ClosePopup() { CloseDebugTop(); }

// Progress lives in several stores, so each is reset in turn: the equipped weapon, the backend's
// progress and currencies, the item counts and the level progress. Having no weapon equipped skips
// only that step. The restart comes last, once all of them have been reset.
void Popup_Debug::HardReset() {
    if (ItemGearWeapon* weapon = PlayerGear::EquippedWeapon.get()) weapon->Reset();
    PlayFab::PFPlayerData::ResetPlayerProgress();
    PlayFab::PFPlayerInventory::ResetPlayerCurrencies();
    PlayerInventory::ResetAndSaveItemCounts();
    Progress::Reset();
    // Destroy takes effect at the end of the frame, after the restart's last use of the registry.
    if (Items* items = Items::Instance()) engine::World::Destroy(items->gameObject());
    SceneController::WipeProgressAndRestart(true);
}

// Reports the levels to Progress one by one, world by world in list order, as if each had just
// been completed. Empty world and level references are skipped.
void Popup_Debug::CompleteQuests() {
    for (const Ref<::World>& w : WorldManager::m_worlds) {
        if (!w) continue;
        for (const Ref<Level>& l : w->Levels)
            if (l) Progress::OnLevelCompleted(w.get(), l.get());
    }
    SceneController::Restart();
}

void Popup_Debug::ShowInterstitial() { AdManager::ShowInterstitial(true); }
void Popup_Debug::AdSuccess() { Debug::Log("Rewarded success"); }
void Popup_Debug::AdFailed() { Debug::Log("Rewarded failed"); }

// Accepts a text only if from_chars uses up all of it: "12" gives 12 and "-3" gives -3. "12a"
// stops at the letter, " 12" and "+12" fail on their first character, and a number too large for
// int is out of range; these are logged and give no value. A missing field counts as empty text
// and is refused too.
std::optional<int> Popup_Debug::ReadWholeNumber(const Text* field) {
    const std::string text = field ? field->text() : std::string();
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end) {
        Debug::LogError("Popup_Debug: \"" + text + "\" is not a whole number");
        return std::nullopt;
    }
    return value;
}

// Deletes the generic save and then adds as many random pieces of gear as the number says. The
// number is read before anything is deleted, so a typing mistake costs nothing. Zero or a negative
// number adds no gear, but the save is still deleted and the game restarted.
void Popup_Debug::SetPredeterminedGearIndex() {
    const std::optional<int> count = ReadWholeNumber(m_textGearIndex.get());
    if (!count) return;
    Save::Generic::DeleteSaveData();
    for (int i = 0; i < *count; ++i) {
        // Gear is drawn one piece at a time. An empty draw is skipped and not repeated, so fewer
        // pieces than asked for can arrive.
        const std::vector<ItemData> gear = Items::GetRandomGear(1);
        if (!gear.empty()) PlayerInventory::AddItems(gear.front(), kDebugEvent, kDebugReason, true);
    }
    SceneController::WipeProgressAndRestart(false);
}

void Popup_Debug::SetLoginRewardIndex() {
    const std::optional<int> day = ReadWholeNumber(m_textLoginRewardIndex.get());
    if (!day) return;
    // A live calendar takes the day through its setter; without one the day goes straight into the
    // static value, which needs no instance.
    if (DailyLoginRewardManager* calendar = DailyLoginRewardManager::Instance()) calendar->SetOverrideDayIndex(*day);
    else DailyLoginRewardManager::OverrideDayIndex = *day;
    SceneController::Restart();
}

void Popup_Debug_Items::Reflect(TypeBuilder<Popup_Debug_Items>& t) {
    t.field("m_displayTemplate", &Popup_Debug_Items::m_displayTemplate)
        .field("m_parent", &Popup_Debug_Items::m_parent)
        .field("m_sequenceToggle", &Popup_Debug_Items::m_sequenceToggle)
        .op("GiveCoins", &Popup_Debug_Items::GiveCoins)
        .op("GiveGems", &Popup_Debug_Items::GiveGems)
        .op("ToggleSequenceMode", &Popup_Debug_Items::ToggleSequenceMode);
}
ENGINE_REGISTER(Popup_Debug_Items);

void Popup_Debug_Items::Start() {
    // Done before the template check, so the marker matches the mode even when no tiles can be
    // built.
    if (GameObject* marker = m_sequenceToggle.get()) marker->SetActive(ShowSequence);
    GameObject* tmpl = m_displayTemplate.get();
    Transform* parent = m_parent.get();
    if (!tmpl || !parent) return;
    for (Item* item : Items::AllItemsOrEmpty()) {
        GameObject* g = engine::World::Instantiate(tmpl, parent, false);
        // A clone without the tile component stays under the parent, but gets neither an item nor
        // a tap action.
        if (auto* tile = g->GetComponent<UI_ItemDisplay>()) {
            tile->Initialize(ItemData(item, 1), UI_ItemDisplay::QuantityInfo::FromData, true, false, false, false);
            tile->SetTapFunction(UI_ItemDisplay::TapFunction::GiveItem);
        }
    }
}

// Adds 100 coins at each press, or nothing while the generic items are not available. GiveGems
// works the same way.
void Popup_Debug_Items::GiveCoins() {
    if (GenericItems* g = Items::Generic())
        PlayerInventory::AddItems(ItemData(g->Coin.get(), 100), kDebugEvent, kDebugReason, true);
}

void Popup_Debug_Items::GiveGems() {
    if (GenericItems* g = Items::Generic())
        PlayerInventory::AddItems(ItemData(g->Gem.get(), 100), kDebugEvent, kDebugReason, true);
}

void Popup_Debug_Items::ToggleSequenceMode() {
    // The mode is flipped first, so the marker shows the new state.
    ShowSequence = !ShowSequence;
    if (GameObject* marker = m_sequenceToggle.get()) marker->SetActive(ShowSequence);
}

void Popup_Debug_SceneSelection::Reflect(TypeBuilder<Popup_Debug_SceneSelection>& t) {
    t.field("m_buttonTemplate", &Popup_Debug_SceneSelection::m_buttonTemplate)
        .field("m_parent", &Popup_Debug_SceneSelection::m_parent);
}
ENGINE_REGISTER(Popup_Debug_SceneSelection);

// Gathers names world by world, first from the four scene lists and then from the quests among the
// levels. Each name keeps the place of its first appearance: lists holding A, B and then B, C give
// A, B, C.
std::vector<std::string> Popup_Debug_SceneSelection::SceneNames() {
    std::vector<std::string> names;
    auto add = [&names](const std::string& name) {
        // Searching the vector keeps that order, which a sorted set would lose. Empty names are
        // dropped here, so the callers need not test for them.
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const Ref<::World>& ref : WorldManager::m_worlds) {
        const ::World* w = ref.get();
        if (!w) continue;
        for (const auto* list : {&w->BattleScenes, &w->ExplorationScenes, &w->MinibossScenes, &w->RewardScenes})
            for (const std::string& s : *list) add(s);
        for (const Ref<Level>& l : w->Levels)
            if (const Quest* q = l ? l->GetComponent<Quest>() : nullptr) add(q->SceneName);
    }
    return names;
}

void Popup_Debug_SceneSelection::Start() {
    GameObject* tmpl = m_buttonTemplate.get();
    Transform* parent = m_parent.get();
    if (!tmpl || !parent) return;
    // The names are gathered when the popup starts, so worlds added afterwards get no button.
    for (const std::string& scene : SceneNames()) {
        GameObject* g = engine::World::Instantiate(tmpl, parent, false);
        if (auto* button = g->GetComponent<Button_SceneSelect>()) button->Initialize(scene);
    }
}

void Popup_Debug_SkillSelection::Reflect(TypeBuilder<Popup_Debug_SkillSelection>& t) {
    t.field("m_buttonTemplate", &Popup_Debug_SkillSelection::m_buttonTemplate)
        .field("m_parent", &Popup_Debug_SkillSelection::m_parent);
}
ENGINE_REGISTER(Popup_Debug_SkillSelection);

void Popup_Debug_SkillSelection::Start() {
    SkillLibrary* library = SkillLibrary::Instance();
    GameObject* tmpl = m_buttonTemplate.get();
    Transform* parent = m_parent.get();
    // SkillManager is tested only for its presence: without one the list stays empty even if the
    // library has skills.
    if (!SkillManager::Instance() || !library || !tmpl || !parent) return;
    for (const Ref<Skill>& skill : library->Skills) {
        // Empty slots in the library get no button.
        if (!skill) continue;
        GameObject* g = engine::World::Instantiate(tmpl, parent, false);
        if (auto* button = g->GetComponent<Button_Skill>()) button->InitializeDebug(skill.get());
    }
}

void Button_SceneSelect::Reflect(TypeBuilder<Button_SceneSelect>& t) {
    t.field("m_scene", &Button_SceneSelect::m_scene)
        .field("m_text", &Button_SceneSelect::m_text)
        .op("OnPress", &Button_SceneSelect::OnPress);
}
ENGINE_REGISTER(Button_SceneSelect);

// Keeps the name for OnPress and shows it as the label. The scene is also a reflected field, so a
// button can have it set without this call; its label is then left as it was.
void Button_SceneSelect::Initialize(const std::string& scene) {
    m_scene = scene;
    if (Text* text = m_text.get()) text->set_text(scene);
}

void Button_SceneSelect::OnPress() { SceneController::LoadScene(m_scene); }
