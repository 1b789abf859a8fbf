#pragma once
// The run's end summary, victory or defeat: level, stage, the account-level
// bar and the run's loot revealed one tile at a time, then the continue button.
#include "economy/ItemData.h"
#include "engine/Graphic.h"
#include "engine/InstanceRegistry.h"
#include "engine/Layout.h"
#include "ui/Popup.h"

class UI_PermaLevelDisplay;

class Popup_LevelEnd : public Popup {
    ENGINE_TYPE(Popup_LevelEnd, Popup)
public:
    Popup_LevelEnd() { engine::InstanceRegistry<Popup_LevelEnd>::Add(this); }
    ~Popup_LevelEnd() override { engine::InstanceRegistry<Popup_LevelEnd>::Remove(this); }
    static void Reflect(engine::TypeBuilder<Popup_LevelEnd>& t);

    void SetCompleted(bool completed);
    void Open() override;
    engine::Routine Sequence();
    // alreadyGranted: the entry reached the inventory when it was won; its tile carries the mark.
    void InstantiateItem(const ItemData& data, bool alreadyGranted = false);
    void Continue();

    bool Completed() const { return m_completed; }

private:
    engine::Ref<engine::GameObject> m_contentCompleted;
    engine::Ref<engine::GameObject> m_contentFailed;
    engine::Ref<engine::AnimationClip> m_clipAppearVictory;
    engine::Ref<engine::AnimationClip> m_clipAppearFailed;
    engine::Ref<engine::Text> m_textStageNumber;
    engine::Ref<engine::Text> m_textLevelName;
    engine::Ref<engine::Text> m_textNewBest;
    engine::Ref<engine::Text> m_textBossDefeated;
    engine::Ref<engine::Image> m_bossIcon;
    engine::Ref<engine::GameObject> m_lootTopic;
    engine::Ref<engine::GameObject> m_lootContent;
    engine::Ref<UI_PermaLevelDisplay> m_permaLevel;
    engine::Ref<engine::RectTransform> m_lootParent;
    engine::Ref<engine::GameObject> m_itemDisplayTemplate;
    engine::Ref<engine::VerticalLayoutGroup> m_layoutGroup;
    engine::Ref<engine::GameObject> m_buttonContinue;
    bool m_completed = false;
    engine::RoutineHandle m_sequence;
};
