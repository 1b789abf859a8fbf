#pragma once
// The list of a world's levels (quests on screen) on the adventure page and,
// read-only, on each world card. Completed levels, the next level and the
// selected level can be tapped; later levels are locked. Entries are rebuilt
// on every world change.
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"

class World;
class Level;
class UI_LevelList;

// The level's badge on the active entry: its number and name.
class UI_QuestBadge : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_QuestBadge, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_QuestBadge>& t);
    void SetShown(bool shown);
    void SetName(const std::string& name);
    std::string Name() const;
    bool Shown() const;

private:
    engine::Ref<engine::GameObject> m_content;
    engine::Ref<engine::Text> m_textQuestName;
};

// Base of the entries of a level list.
class UI_LevelListItem : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_LevelListItem, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_LevelListItem>& t);

    engine::Ref<::Level> Level;
    engine::Ref<UI_LevelList> LevelList;

    virtual void Initialize(::Level* level, UI_LevelList* list);
    virtual void SetActive(bool) {}
    virtual void SetCompleted(bool) {}
    virtual void SetSelectable(bool) {}
    virtual void SetName(const std::string&) {}
    virtual void OnPress() {}
};

// The entry of one level.
class UI_LevelListItem_Quest : public UI_LevelListItem {
    ENGINE_TYPE(UI_LevelListItem_Quest, UI_LevelListItem)
public:
    static void Reflect(engine::TypeBuilder<UI_LevelListItem_Quest>& t);

    void Initialize(::Level* level, UI_LevelList* list) override;
    void SetActive(bool active) override;
    void SetCompleted(bool completed) override;
    void SetSelectable(bool selectable) override;
    void SetName(const std::string& name) override;
    void OnPress() override;

    bool Selectable() const { return m_selectable; }
    UI_QuestBadge* Badge() const { return m_questBadge.get(); }

private:
    engine::Ref<engine::Animation> m_animator;
    engine::Ref<engine::AnimationClip> m_clipLocked, m_clipOnSelect;
    engine::Ref<engine::GameObject> m_contentActive, m_contentInactive;
    std::vector<engine::Ref<engine::GameObject>> m_contentCompleted;
    engine::Ref<engine::GameObject> m_contentLocked;
    std::vector<engine::Ref<engine::Image>> m_questImages;
    engine::Ref<UI_QuestBadge> m_questBadge;
    bool m_selectable = false;
};

// The closing entry after the last level of a world not yet completed.
class UI_LevelListItem_World : public UI_LevelListItem {
    ENGINE_TYPE(UI_LevelListItem_World, UI_LevelListItem)
public:
    static void Reflect(engine::TypeBuilder<UI_LevelListItem_World>&) {}
    void Initialize(::Level*, UI_LevelList*) override {}
};

class UI_LevelList : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_LevelList, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_LevelList>& t);

    // Entries react to taps and show their badge; false for the read-only copies.
    bool Interactable = true;

    void InitializeWorld(::World* world, bool interactable);
    void SelectLevel(::Level* selected);

    const std::vector<engine::Ref<UI_LevelListItem>>& Items() const { return m_levelItems; }
    ::World* CurrentWorld() const { return m_world.get(); }
    ::Level* NextLevel() const { return m_nextLevel.get(); }

private:
    engine::Ref<engine::GameObject> m_questItemTemplate, m_worldItemTemplate;
    engine::Ref<engine::Transform> m_levelItemParent;
    std::vector<engine::Ref<UI_LevelListItem>> m_levelItems;
    engine::Ref<::World> m_world;
    engine::Ref<::Level> m_nextLevel;
};
