#pragma once
// The overlay's full-screen opening of one paid loot box: the chest, the prize
// revealed line by line (taps hurry a reveal and go on), then a summary. The
// prize was granted when the box was paid; the reveal shows it from the counts
// owned before that grant, so leaving during the reveal loses nothing.
#include <vector>

#include "economy/LootBoxData.h"
#include "economy/LootBoxVisuals.h"
#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_ItemQuantityDisplay.h"
#include "ui/UISequence.h"

class UI_LootBoxSequence : public UISequence {
    ENGINE_TYPE(UI_LootBoxSequence, UISequence)
public:
    static void Reflect(engine::TypeBuilder<UI_LootBoxSequence>& t);

    // Starts the opening; false (nothing started) while one runs.
    bool OpenLootBox(const LootBoxData& data);
    void OnTap();
    void OnSkip();
    void OnCollect();
    void OnConfirm() {}

    const std::vector<ItemData>& ReceivedItems() const { return m_receivedItems; }
    // The box being opened, with its prize.
    const LootBoxData& LootBox() const { return m_lootBoxData; }
    int LootIndex() const { return m_lootIndex; }
    bool Tapped() const { return m_tapped; }
    const engine::Text* ChanceText() const { return m_textChance.get(); }
    LootBoxVisuals* Visuals() const { return m_lootBoxVisuals.get(); }
    engine::Animation* ItemAnimator() const { return m_itemAnimator.get(); }
    UI_ItemQuantityDisplay* CopiesBar() const { return m_itemQuantityDisplay.get(); }
    bool Opening() const { return m_opening; }
    // The summary tiles' parent.
    engine::Transform* SummaryParent() const { return m_summaryParent.get(); }

private:
    engine::Routine Sequence();
    engine::Routine SequenceStep(Item* item, int count, LootBoxData::TIER tier);
    engine::Routine WaitUntilTap();
    engine::Routine CloseSequence();
    void CreateSummary();
    bool ItemClipPlaying() const;

    engine::Ref<engine::GameObject> m_inputImage;
    engine::Ref<engine::Animation> m_viewAnimator;
    engine::Ref<engine::AnimationClip> m_clipViewAppear, m_clipViewDisappear;
    engine::Ref<engine::Text> m_textChance;
    engine::Ref<engine::Animation> m_itemAnimator;
    engine::Ref<engine::AnimationClip> m_clipItemAppearPrizeTierLow, m_clipItemAppearPrizeTierMedium,
        m_clipItemAppearPrizeTierHigh;
    engine::Ref<UI_ItemDisplay> m_activeItemDisplay;
    engine::Ref<engine::Text> m_textItemName;
    engine::Ref<UI_ItemQuantityDisplay> m_itemQuantityDisplay;
    engine::Ref<engine::Transform> m_chestParent;
    engine::Ref<engine::Animation> m_summaryAnimator;
    engine::Ref<engine::AnimationClip> m_clipSummaryAppear, m_clipSummaryDisappear;
    engine::Ref<engine::GameObject> m_itemDisplayTemplate;
    engine::Ref<engine::Transform> m_summaryParent;
    engine::Ref<engine::GameObject> m_buttonCollect;
    std::vector<engine::Ref<engine::GameObject>> m_ignoreDestroy;

    LootBoxData m_lootBoxData;
    engine::Ref<LootBoxVisuals> m_lootBoxVisuals;
    engine::Ref<engine::GameObject> m_chestTemplate;
    std::vector<ItemData> m_receivedItems;
    bool m_tapped = false;
    int m_lootIndex = 0;
    bool m_opening = false;
};
