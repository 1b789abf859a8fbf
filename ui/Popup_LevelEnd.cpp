/*
 * Fills the end-of-run popup and reveals its loot over time. SetCompleted stores the outcome and
 * picks the matching appear clip, so it has to run before Open, which reads that outcome to choose
 * between the victory and defeat content. Open writes the texts and starts Sequence, a coroutine
 * that turns the entries of Loot::Current into tiles through InstantiateItem and shows the
 * continue button last. The Android back button stays locked from Open until Continue, which leads
 * to the menu.
 */
#include "ui/Popup_LevelEnd.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ads_analytics/AdManager.h"
#include "economy/Loot.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/SceneController.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_PermaLevelDisplay.h"
#include "ui/AndroidBackButton.h"
#include "ui/UIAnimations.h"

using namespace engine;

// The strings are the names under which the fields and Continue are registered. They are separate
// from the C++ identifiers, so renaming a member does not rename its entry.
void Popup_LevelEnd::Reflect(TypeBuilder<Popup_LevelEnd>& t) {
    t.field("m_contentCompleted", &Popup_LevelEnd::m_contentCompleted)
        .field("m_contentFailed", &Popup_LevelEnd::m_contentFailed)
        .field("m_clipAppearVictory", &Popup_LevelEnd::m_clipAppearVictory)
        .field("m_clipAppearFailed", &Popup_LevelEnd::m_clipAppearFailed)
        .field("m_textStageNumber", &Popup_LevelEnd::m_textStageNumber)
        .field("m_textLevelName", &Popup_LevelEnd::m_textLevelName)
        .field("m_textNewBest", &Popup_LevelEnd::m_textNewBest)
        .field("m_textBossDefeated", &Popup_LevelEnd::m_textBossDefeated)
        .field("m_bossIcon", &Popup_LevelEnd::m_bossIcon)
        .field("m_lootTopic", &Popup_LevelEnd::m_lootTopic)
        .field("m_lootContent", &Popup_LevelEnd::m_lootContent)
        .field("m_permaLevel", &Popup_LevelEnd::m_permaLevel)
        .field("m_lootParent", &Popup_LevelEnd::m_lootParent)
        .field("m_itemDisplayTemplate", &Popup_LevelEnd::m_itemDisplayTemplate)
        .field("m_layoutGroup", &Popup_LevelEnd::m_layoutGroup)
        .field("m_buttonContinue", &Popup_LevelEnd::m_buttonContinue)
        .op("Continue", &Popup_LevelEnd::Continue);
}
ENGINE_REGISTER(Popup_LevelEnd);

namespace {
void SetText(const Ref<Text>& text, const std::string& value) {
    if (Text* t = text.get()) t->set_text(value);
}
void SetShown(const Ref<GameObject>& g, bool shown) {
    if (GameObject* o = g.get()) o->SetActive(shown);
}
}  // namespace

void Popup_LevelEnd::SetCompleted(bool completed) {
    m_completed = completed;
    AnimationClip* clip = completed ? m_clipAppearVictory.get() : m_clipAppearFailed.get();
    // The clip is added to the animator under its own name. IsAlive comes first because
    // clip->name() needs an existing clip; an unassigned one is skipped here.
    if (Animation* a = m_animator.get(); a && IsAlive(clip)) a->AddClip(clip, clip->name());
    m_appearAnimation = clip;
}

void Popup_LevelEnd::Open() {
    Popup::Open();
    SetShown(m_contentCompleted, m_completed);
    SetShown(m_contentFailed, !m_completed);
    const Level* level = WorldManager::Level();
    // Without a level the name stays empty, and the summary still opens.
    const std::string levelName = level ? level->Name() : std::string();
    if (m_completed) {
        const Quest* quest = level ? level->Quest() : nullptr;
        uianim::SetSprite(m_bossIcon.get(), quest ? quest->Icon : std::string());
        SetText(m_textBossDefeated, levelName + " defeated!");
    }
    const GameManager* gm = GameManager::Instance();
    const int stage = gm ? gm->Stage : 0;
    SetText(m_textStageNumber, std::to_string(stage));
    SetText(m_textLevelName, levelName);
    if (Text* best = m_textNewBest.get()) {
        const ::World* world = WorldManager::World();
        // The new-best text needs a mode other than Default and a stored highscore strictly below
        // the stage: with a highscore of 12, stage 13 shows it and stage 12 does not. The
        // comparison depends on the highscore not having been raised to this stage before Open
        // runs.
        best->gameObject()->SetActive(GameManager::GameMode() != GameManager::GAMEMODE::Default && world &&
                                      world->InfinityHighscore() < stage);
    }
    // An earlier sequence is stopped first; two running side by side would each add their own
    // tiles to the same parent.
    StopRoutine(m_sequence);
    m_sequence = StartRoutine(Sequence());
    AndroidBackButton::m_backButtonAllowed = false;
}

// Paces the reveal with waits. Three loot entries take 1 + 1 + 3 x 0.1 + 0.3 = 2.6 seconds of
// waiting before the button appears, an empty run 1 + 0.3 + 0.3 = 1.6 seconds.
Routine Popup_LevelEnd::Sequence() {
    // The popup can be destroyed during a wait, for instance by a scene change. This reference is
    // tested after each co_await, before a member is touched again.
    Ref<Popup_LevelEnd> self(this);
    if (VerticalLayoutGroup* g = m_layoutGroup.get()) g->padding().bottom = 0;
    const bool anyLoot = !Loot::Current.empty();
    SetShown(m_lootTopic, anyLoot);
    SetShown(m_lootContent, anyLoot);
    SetShown(m_buttonContinue, false);
    if (UI_PermaLevelDisplay* bar = m_permaLevel.get()) bar->SetToStart();
    co_await WaitForSeconds(1.f);
    if (!self) co_return;

    if (VerticalLayoutGroup* g = m_layoutGroup.get()) g->padding().bottom = 0;
    if (UI_PermaLevelDisplay* bar = m_permaLevel.get()) bar->Animate();
    std::vector<std::pair<ItemData, bool>> loot;
    // Each entry is paired with its granted flag while its index still matches Loot::Current;
    // after the sort the index would point at another entry's flag.
    for (size_t i = 0; i < Loot::Current.size(); ++i) loot.emplace_back(Loot::Current[i], Loot::AlreadyGranted(i));
    // Groups the tiles by item type, ascending, with entries that have no Item counted as type 0.
    // The stable sort keeps the loot order within a type: types 2, 0, 2 become 0, 2, 2 with the
    // two 2s in their former order.
    std::stable_sort(loot.begin(), loot.end(), [](const auto& a, const auto& b) {
        const auto type = [](const ItemData& d) { return d.Item ? static_cast<int>(d.Item->GetItemType()) : 0; };
        return type(a.first) < type(b.first);
    });
    co_await WaitForSeconds(loot.empty() ? 0.3f : 1.f);
    if (!self) co_return;
    // The loop walks the copy held in the coroutine, so a change to Loot::Current during a wait
    // cannot invalidate the iteration.
    for (const auto& [entry, granted] : loot) {
        InstantiateItem(entry, granted);
        co_await WaitForSeconds(0.1f);
        if (!self) co_return;
    }
    co_await WaitForSeconds(0.3f);
    if (!self) co_return;
    SetShown(m_buttonContinue, true);
}

// Adds one loot tile. A missing template or parent is logged and nothing is created; a template
// without UI_ItemDisplay is noticed only after instantiation, so that tile remains but gets no
// data.
void Popup_LevelEnd::InstantiateItem(const ItemData& data, bool alreadyGranted) {
    GameObject* tmpl = m_itemDisplayTemplate.get();
    RectTransform* parent = m_lootParent.get();
    if (!tmpl || !parent) {
        Debug::LogError("Popup_LevelEnd lacks its item tile template or loot parent");
        return;
    }
    GameObject* tile = engine::World::Instantiate(tmpl, parent->transform());
    tile->transform()->set_localScale(Vector3(1.f));
    auto* display = tile->GetComponent<UI_ItemDisplay>();
    if (!display) {
        Debug::LogError("Popup_LevelEnd: the item tile template has no UI_ItemDisplay");
        return;
    }
    display->Initialize(data, UI_ItemDisplay::QuantityInfo::FromData, true, true, false, true);
    display->SetGrantedMark(alreadyGranted);
    display->SetTapFunction(UI_ItemDisplay::TapFunction::OpenItemCard_DisplayOnly);
}

void Popup_LevelEnd::Continue() {
    AdManager::ShowInterstitial(false);
    // The flag is static and outlives this popup, so it has to be released here or the back button
    // would stay locked in the menu.
    AndroidBackButton::m_backButtonAllowed = true;
    SceneController::LoadMenu(true);
}
