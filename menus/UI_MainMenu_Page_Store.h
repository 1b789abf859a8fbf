#pragma once
// The store page of the main menu: loot-box and currency-pack tiles in one
// vertical scroll view; the tab is highlighted while unopened boxes are owned.
#include <vector>

#include "engine/Event.h"
#include "engine/Routine.h"
#include "menus/ScrollRectNested.h"
#include "menus/UI_MainMenu_Page.h"

class UI_LootBoxDisplay;

class UI_MainMenu_Page_Store : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Store, UI_MainMenu_Page)
public:
    // Normalised vertical positions of the sections.
    static constexpr float GemSectionPosition = 0.35f;
    static constexpr float CoinSectionPosition = 0.f;

    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Store>& t);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Initialize();
    void UpdateState();
    // Normalised vertical position: 0 bottom, 1 top; reached in 0.2 s of game time.
    void SetScrollRectVertical(float position);
    const std::vector<engine::Ref<UI_LootBoxDisplay>>& LootBoxDisplays() const { return m_lootBoxDisplays; }
    ScrollRectNested* List() const { return m_scrollRect.get(); }

private:
    engine::Routine LerpToPos(float vertical);

    // The page's vertical list, nested in the pager.
    engine::Ref<ScrollRectNested> m_scrollRect;
    engine::Ref<engine::RectTransform> m_scrollContent;
    std::vector<engine::Ref<UI_LootBoxDisplay>> m_lootBoxDisplays;
    engine::EventToken m_inventoryToken = 0;
    engine::RoutineHandle m_lerp;
};
