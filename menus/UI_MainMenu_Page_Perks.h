#pragma once
// The perks page of the main menu: one row per perk with its level bar, and
// one button that buys a random perk level for coins. The reveal of the perk
// won runs on the overlay; the rows are rebuilt when it ends.
#include <vector>

#include "engine/Animation.h"
#include "engine/Graphic.h"
#include "engine/Routine.h"
#include "engine/ScrollRect.h"
#include "engine/Selectable.h"
#include "menus/UI_MainMenu_Page.h"
#include "economy/Perk.h"
#include "foundation/ColorFadeEffect.h"
#include "foundation/VFX.h"
#include "ui/UISequence.h"


class UI_PerkDisplay : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_PerkDisplay, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_PerkDisplay>& t);
    engine::Ref<::Perk> Perk;

    void Initialize(::Perk* perk);
    // The upgrade effect a frame later, the colour fade at once.
    void OnUpgrade();

private:
    engine::Routine PlayEffect();
    engine::Ref<engine::Text> m_textName;
    engine::Ref<engine::Image> m_icon;
    engine::Ref<engine::Text> m_textStat;
    engine::Ref<engine::Text> m_textLevel;
    engine::Ref<engine::Slider> m_sliderLevel;
    engine::Ref<VFX> m_upgradeVFX;
    engine::Ref<ColorFadeEffect> m_colorFX;
};

class UI_MainMenu_Page_Perks : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Perks, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Perks>& t);

    void Awake() override;
    void Start() override;
    void Initialize();
    void GetPerk();

    const std::vector<engine::Ref<UI_PerkDisplay>>& Displays() const { return m_displays; }
    engine::ScrollRect* ScrollView() const { return m_scrollRect.get(); }
    bool BuyAreaShown() const;
    engine::Text* PriceText() const { return m_textPerkPrice.get(); }

private:
    void OnPurchaseSuccess();

    engine::Ref<engine::ScrollRect> m_scrollRect;
    engine::Ref<engine::Transform> m_perkParent;
    engine::Ref<engine::GameObject> m_perkDisplayTemplate;
    std::vector<engine::Ref<engine::GameObject>> m_defaultObjects;
    engine::Ref<engine::Text> m_textPerkPrice;
    engine::Ref<engine::GameObject> m_bottomHUD;
    engine::Ref<::Perk> m_upgradedPerk;
    std::vector<engine::Ref<UI_PerkDisplay>> m_displays;
};

// The overlay's reveal of the perk just won.
class UI_PerkReceivedSequence : public UISequence {
    ENGINE_TYPE(UI_PerkReceivedSequence, UISequence)
public:
    static void Reflect(engine::TypeBuilder<UI_PerkReceivedSequence>& t);
    void Initialize(Perk* perk);

private:
    engine::Routine Reveal();
    engine::Ref<engine::Text> m_textPerkName;
    engine::Ref<engine::Image> m_iconPerk;
    engine::Ref<engine::Animation> m_animator;
    engine::RoutineHandle m_routine;
};
