#pragma once
// The village page of the main menu: the rescued count and the coin income,
// and the speech bubble that follows the last tapped villager on screen.
#include "engine/Graphic.h"
#include "engine/RectTransform.h"
#include "menus/UI_MainMenu_Page.h"

class UI_VillagerSpeechBubble;
class Villager;

class UI_MainMenu_Page_Village : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Village, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Village>& t);

    // The texts, once: they are not refreshed while the menu stays open.
    void Start() override;
    // Places the bubble over the active villager.
    void Update() override;

    void OnVillagerTapped(Villager* villager);
    // The gauntlet view on the menu's stack; the active tab becomes its back button.
    void OpenGauntletView();
    void CloseGauntletView();
    // A page change closes the menu's top popup; an open gauntlet view drops its back action with it.
    void OnTabButtonPressed() override;

    UI_VillagerSpeechBubble* SpeechBubble() const;
    Villager* ActiveVillager() const;
    // The bubble's local position for a world point: through the village camera to the
    // screen, then through the menu's camera into the bubble parent, raised by the offset.
    engine::Vector3 BubblePosition(const engine::Vector3& world) const;

private:
    engine::Ref<engine::Text> m_textVillagerCount;
    engine::Ref<engine::Text> m_textIncomePerHour;
    engine::Ref<engine::RectTransform> m_speechBubbleParent;
    engine::Ref<engine::GameObject> m_speechBubbleTemplate;
    engine::Ref<UI_VillagerSpeechBubble> m_speechBubble;
    engine::Ref<Villager> m_activeVillager;
    float m_speechBubbleYOffset = 0.f;
    bool m_gauntletViewOpen = false;
};
