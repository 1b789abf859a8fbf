/*
 * Builds the row of level entries for one world and keeps their locked, completed and selected
 * looks in step with the player's progress. InitializeWorld replaces the old entries with one per
 * level and finishes by selecting the next locked level. A press on an entry goes back to the list
 * through SelectLevel, which repaints every level entry, so the entries never update each other.
 * Only an interactive list reacts to presses and passes the selection to WorldManager.
 */
#include "menus/UI_LevelList.h"

#include "economy/Progress.h"
#include "engine/Log.h"
#include "foundation/GenericSFX.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
using uianim::Show;
}  // namespace

// ---------------------------------------------------------------- badge

void UI_QuestBadge::Reflect(TypeBuilder<UI_QuestBadge>& t) {
    t.field("m_content", &UI_QuestBadge::m_content).field("m_textQuestName", &UI_QuestBadge::m_textQuestName);
}
ENGINE_REGISTER(UI_QuestBadge);

void UI_QuestBadge::SetShown(bool shown) { Show(m_content, shown); }
bool UI_QuestBadge::Shown() const {
    const GameObject* g = m_content.get();
    return g && g->activeSelf();
}
void UI_QuestBadge::SetName(const std::string& name) {
    if (Text* t = m_textQuestName.get()) t->set_text(name);
}
std::string UI_QuestBadge::Name() const {
    const Text* t = m_textQuestName.get();
    return t ? t->text() : std::string();
}

// ---------------------------------------------------------------- entries

void UI_LevelListItem::Reflect(TypeBuilder<UI_LevelListItem>& t) { t.op("OnPress", &UI_LevelListItem::OnPress); }
ENGINE_REGISTER(UI_LevelListItem);

// The entry keeps its list so that a press can reach it. The level is null for the world entry at
// the end of the row.
void UI_LevelListItem::Initialize(::Level* level, UI_LevelList* list) {
    Level = level;
    LevelList = list;
}

void UI_LevelListItem_Quest::Reflect(TypeBuilder<UI_LevelListItem_Quest>& t) {
    t.field("m_animator", &UI_LevelListItem_Quest::m_animator)
        .field("m_clipLocked", &UI_LevelListItem_Quest::m_clipLocked)
        .field("m_clipOnSelect", &UI_LevelListItem_Quest::m_clipOnSelect)
        .field("m_contentActive", &UI_LevelListItem_Quest::m_contentActive)
        .field("m_contentInactive", &UI_LevelListItem_Quest::m_contentInactive)
        .field("m_contentCompleted", &UI_LevelListItem_Quest::m_contentCompleted)
        .field("m_contentLocked", &UI_LevelListItem_Quest::m_contentLocked)
        .field("m_questImages", &UI_LevelListItem_Quest::m_questImages)
        .field("m_questBadge", &UI_LevelListItem_Quest::m_questBadge);
}
ENGINE_REGISTER(UI_LevelListItem_Quest);
ENGINE_REGISTER(UI_LevelListItem_World);

void UI_LevelListItem_Quest::Initialize(::Level* level, UI_LevelList* list) {
    UI_LevelListItem::Initialize(level, list);
    // Hidden until SetActive shows it, which happens only in an interactive list; elsewhere the
    // badge stays off.
    if (UI_QuestBadge* badge = m_questBadge.get()) badge->SetShown(false);
    const ::Quest* quest = level ? level->Quest() : nullptr;
    const std::string icon = quest ? quest->Icon : std::string();
    for (const Ref<Image>& image : m_questImages) uianim::SetSprite(image.get(), icon);
}

void UI_LevelListItem_Quest::SetActive(bool active) {
    Show(m_contentActive, active);
    Show(m_contentInactive, !active);
    const UI_LevelList* list = LevelList.get();
    if (list && list->Interactable)
        if (UI_QuestBadge* badge = m_questBadge.get()) badge->SetShown(active);
}

// Also overwrites the selectable state, so a SetSelectable(true) for a level not yet completed
// must come after this call.
void UI_LevelListItem_Quest::SetCompleted(bool completed) {
    for (const Ref<GameObject>& g : m_contentCompleted) Show(g, completed);
    SetSelectable(completed);
}

void UI_LevelListItem_Quest::SetSelectable(bool selectable) {
    m_selectable = selectable;
    Show(m_contentLocked, !selectable);
}

void UI_LevelListItem_Quest::SetName(const std::string& name) {
    if (UI_QuestBadge* badge = m_questBadge.get()) badge->SetName(name);
}

void UI_LevelListItem_Quest::OnPress() {
    UI_LevelList* list = LevelList.get();
    // A display-only list ignores presses completely, without even the locked sound.
    if (!list || !list->Interactable) return;
    if (m_selectable) {
        uianim::PlayGenericSFX(&GenericSFX::QuestButtonSelect, true);
        uianim::Play(m_animator.get(), m_clipOnSelect.get());
        list->SelectLevel(Level.get());
    } else {
        uianim::PlayGenericSFX(&GenericSFX::QuestButtonLocked, true);
        uianim::Play(m_animator.get(), m_clipLocked.get());
    }
}

// ---------------------------------------------------------------- list

void UI_LevelList::Reflect(TypeBuilder<UI_LevelList>& t) {
    t.field("Interactable", &UI_LevelList::Interactable)
        .field("m_questItemTemplate", &UI_LevelList::m_questItemTemplate)
        .field("m_worldItemTemplate", &UI_LevelList::m_worldItemTemplate)
        .field("m_levelItemParent", &UI_LevelList::m_levelItemParent);
}
ENGINE_REGISTER(UI_LevelList);

void UI_LevelList::InitializeWorld(::World* world, bool interactable) {
    m_world = world;
    Interactable = interactable;
    // Looked up once per build. SelectLevel reuses this result, so new progress moves the next
    // level only after another InitializeWorld.
    m_nextLevel = Progress::GetNextLockedLevelForWorld(world);
    Transform* parent = m_levelItemParent.get() ? m_levelItemParent.get() : transform();
    // Detached at once so the new entries are the parent's only children this frame.
    std::vector<Transform*> old;
    // The children are collected first because removing them while indexing the parent could skip
    // some.
    for (int i = 0; i < parent->childCount(); ++i) old.push_back(parent->GetChild(i));
    for (Transform* child : old) {
        child->gameObject()->SetActive(false);
        engine::World::Destroy(child->gameObject());
    }
    m_levelItems.clear();
    // A null world leaves the list empty, with the old entries already removed.
    if (!world) return;
    GameObject* questTemplate = m_questItemTemplate.get();
    if (!questTemplate) {
        Debug::LogError("UI_LevelList: no quest entry template");
        return;
    }
    for (const Ref<::Level>& l : world->Levels) {
        ::Level* level = l.get();
        // Empty slots get no entry, so positions in m_levelItems can differ from positions in the
        // world's Levels.
        if (!level) continue;
        GameObject* g = engine::World::Instantiate(questTemplate, parent);
        UI_LevelListItem* item = g->GetComponent<UI_LevelListItem>();
        if (!item) {
            Debug::LogError("UI_LevelList: the quest entry template has no UI_LevelListItem");
            engine::World::Destroy(g);
            return;
        }
        item->Initialize(level, this);
        m_levelItems.emplace_back(item);
    }
    // The closing world entry appears only while the world is unfinished. It is not added to
    // m_levelItems, so SelectLevel never repaints or numbers it.
    if (interactable && !Progress::IsWorldCompleted(world))
        if (GameObject* worldTemplate = m_worldItemTemplate.get()) {
            GameObject* g = engine::World::Instantiate(worldTemplate, parent);
            if (UI_LevelListItem* item = g->GetComponent<UI_LevelListItem>()) item->Initialize(nullptr, this);
        }
    // If there is no next level, the selection is null: completed looks are still painted, but no
    // entry becomes active.
    SelectLevel(m_nextLevel.get());
}

void UI_LevelList::SelectLevel(::Level* selected) {
    ::World* world = m_world.get();
    for (size_t i = 0; i < m_levelItems.size(); ++i) {
        UI_LevelListItem* item = m_levelItems[i].get();
        if (!item) continue;
        ::Level* level = item->Level.get();
        // Each entry is reset first and then raised again. SetCompleted makes completed levels
        // selectable, and the steps after it open the selected and the next level. With levels 1
        // and 2 completed and 3 next, picking 1 leaves 2 and 3 selectable and 4 locked.
        item->SetSelectable(false);
        item->SetCompleted(Progress::IsLevelCompleted(world, level));
        item->SetActive(false);
        if (selected && level == selected) {
            // A list that only displays progress must not change which level will be played.
            if (Interactable) WorldManager::SetLevel(selected);
            item->SetActive(true);
            item->SetSelectable(true);
            // The number is the entry's place in the row, counted from 1: with levels A, an empty
            // slot and B, the last is shown as 2.
            item->SetName(std::to_string(i + 1) + ". " + level->Name());
        }
        if (level && level == m_nextLevel.get()) item->SetSelectable(true);
    }
}
