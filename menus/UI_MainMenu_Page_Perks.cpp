/*
 * Sells random perk levels for coins and shows the perks as rows. A purchase travels from GetPerk
 * through the purchasing manager to OnPurchaseSuccess, which picks and upgrades a perk and passes
 * it to the overlay. The overlay's reveal plays its animation and then calls the page's
 * Initialize, which rebuilds the rows, plays the effect on the upgraded one and scrolls to it. The
 * page remembers the won perk in m_upgradedPerk between those two moments.
 */
#include "menus/UI_MainMenu_Page_Perks.h"

#include <algorithm>

#include "economy/Attributes.h"
#include "economy/Items.h"
#include "economy/Perk.h"
#include "economy/Progress.h"
#include "economy/PurchasingManager.h"
#include "foundation/ColorFadeEffect.h"
#include "foundation/GenericSFX.h"
#include "foundation/MetaData.h"
#include "foundation/VFX.h"
#include "menus/UI_GearView.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Generic.h"

using namespace engine;

namespace {
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->set_text(s);
}
// The reveal of the overlay, running or not.
UI_PerkReceivedSequence* OverlayPerkReveal() {
    // Looked up afresh on each call, so no pointer to the overlay is kept; the result is null when
    // there is no overlay or it has no reveal.
    UI_Generic* overlay = UI_Generic::Instance();
    return overlay ? overlay->GetComponentInChildren<UI_PerkReceivedSequence>(true) : nullptr;
}
}  // namespace

// ---- row ----

void UI_PerkDisplay::Reflect(TypeBuilder<UI_PerkDisplay>& t) {
    t.field("m_textName", &UI_PerkDisplay::m_textName)
        .field("m_icon", &UI_PerkDisplay::m_icon)
        .field("m_textStat", &UI_PerkDisplay::m_textStat)
        .field("m_textLevel", &UI_PerkDisplay::m_textLevel)
        .field("m_sliderLevel", &UI_PerkDisplay::m_sliderLevel)
        .field("m_upgradeVFX", &UI_PerkDisplay::m_upgradeVFX)
        .field("m_colorFX", &UI_PerkDisplay::m_colorFX);
}
ENGINE_REGISTER(UI_PerkDisplay);

void UI_PerkDisplay::Initialize(::Perk* perk) {
    // Stored before the null check, so a row given no perk holds null and is passed over when the
    // page looks for the upgraded one.
    Perk = perk;
    if (!perk) return;
    SetText(m_textName, perk->Name);
    uianim::SetSprite(m_icon.get(), perk->Sprite);
    if (Slider* s = m_sliderLevel.get()) {
        s->set_minValue(0);
        s->set_maxValue(static_cast<float>(::Perk::MaxLevel));
        // The bar shows the level in whole steps from 0 to MaxLevel, the same pair as the text
        // below. With a MaxLevel of 10, level 3 sets the bar to 3 and the text to "3/10".
        s->set_value(static_cast<float>(perk->Level()));
    }
    SetText(m_textLevel, std::to_string(perk->Level()) + "/" + std::to_string(::Perk::MaxLevel));
    SetText(m_textStat, "Higher " + Attributes::GetAttributeAsString(perk->Type));
}

void UI_PerkDisplay::OnUpgrade() {
    StartRoutine(PlayEffect());
    if (ColorFadeEffect* fx = m_colorFX.get()) fx->StartSequence();
}

Routine UI_PerkDisplay::PlayEffect() {
    // The page can call OnUpgrade in the same frame in which it instantiated the row; the wait
    // moves Play to the next frame.
    co_await NextFrame{};
    if (VFX* fx = m_upgradeVFX.get()) fx->Play();
}

// ---- page ----

void UI_MainMenu_Page_Perks::Reflect(TypeBuilder<UI_MainMenu_Page_Perks>& t) {
    t.field("m_perkParent", &UI_MainMenu_Page_Perks::m_perkParent)
        .field("m_perkDisplayTemplate", &UI_MainMenu_Page_Perks::m_perkDisplayTemplate)
        .field("m_defaultObjects", &UI_MainMenu_Page_Perks::m_defaultObjects)
        .field("m_textPerkPrice", &UI_MainMenu_Page_Perks::m_textPerkPrice)
        .field("m_bottomHUD", &UI_MainMenu_Page_Perks::m_bottomHUD)
        .op("GetPerk", &UI_MainMenu_Page_Perks::GetPerk);
}
ENGINE_REGISTER(UI_MainMenu_Page_Perks);

void UI_MainMenu_Page_Perks::Awake() { m_scrollRect = GetComponentInChildren<ScrollRect>(true); }

void UI_MainMenu_Page_Perks::Start() { Initialize(); }

// Reports false when no bottom HUD is assigned.
bool UI_MainMenu_Page_Perks::BuyAreaShown() const { return m_bottomHUD && m_bottomHUD->activeSelf(); }

// Rebuilds the rows from the perk library and can be called repeatedly: once from Start and again
// when a reveal ends. Price and buy area are refreshed along with the rows.
void UI_MainMenu_Page_Perks::Initialize() {
    if (Transform* parent = m_perkParent.get()) {
        // Walks a copy of the child list, since destroying children could change the list being
        // walked.
        for (Transform* child : std::vector<Transform*>(parent->children())) {
            // Objects listed in m_defaultObjects share the parent with the rows and must survive a
            // rebuild; other children are removed.
            const bool kept = std::any_of(m_defaultObjects.begin(), m_defaultObjects.end(),
                                          [child](const Ref<GameObject>& g) { return g.get() == child->gameObject(); });
            if (!kept) engine::World::Destroy(child->gameObject());
        }
    }
    // The old rows were just destroyed, so their references must go before new ones are added.
    m_displays.clear();
    PerkLibrary* library = PerkLibrary::Instance();
    if (library && m_perkParent && m_perkDisplayTemplate) {
        for (const Ref<::Perk>& perk : library->Perks) {
            GameObject* g = engine::World::Instantiate(m_perkDisplayTemplate.get(), m_perkParent.get());
            g->transform()->set_localScale(Vector3(1.f));
            if (auto* row = g->GetComponent<UI_PerkDisplay>()) {
                row->Initialize(perk.get());
                m_displays.emplace_back(row);
            }
        }
    }
    // Stays 0 when no perk was won, which scrolls the list to the top.
    int index = 0;
    if (const ::Perk* won = m_upgradedPerk.get()) {
        for (int i = 0; i < static_cast<int>(m_displays.size()); ++i) {
            UI_PerkDisplay* row = m_displays[i].get();
            // Perks are matched by name, so names need to be unique; with duplicates, each
            // matching row would play the effect and the last would set the scroll position.
            if (row && row->Perk && row->Perk->Name == won->Name) {
                row->OnUpgrade();
                index = i;
            }
        }
    }
    // Position 1 is the top of the list. With 10 rows, index 0 gives 1, index 3 gives 0.7 and the
    // last row, index 9, gives 0.1. The empty check also prevents a division by zero.
    if (ScrollRect* scroll = m_scrollRect.get(); scroll && !m_displays.empty())
        scroll->set_verticalNormalizedPosition(1.f - static_cast<float>(index) / static_cast<float>(m_displays.size()));
    // Cleared once shown, so a later rebuild does not replay the effect.
    m_upgradedPerk = nullptr;
    SetText(m_textPerkPrice, std::to_string(MetaData::PerkPrice(Progress::PerksGained())));
    // The buy area disappears once no perk can be raised further; without a library it stays
    // visible.
    if (GameObject* hud = m_bottomHUD.get()) hud->SetActive(!(library && library->AllPerksMaxedOut()));
}

void UI_MainMenu_Page_Perks::GetPerk() {
    // One reveal at a time, and no coins for a perk that cannot be won.
    if (const UI_PerkReceivedSequence* reveal = OverlayPerkReveal(); reveal && reveal->Active()) return;
    PerkLibrary* library = PerkLibrary::Instance();
    if (!library || library->AllPerksMaxedOut()) return;
    Item* coin = Items::Generic() ? Items::Generic()->Coin.get() : nullptr;
    if (!coin) return;
    Ref<UI_MainMenu_Page_Perks> self(this);
    // The price uses the same formula as the label set in Initialize. The upgrade waits for the
    // success callback, which checks its Ref in case the page has gone by then.
    PurchasingManager::TryPurchase(ItemData(coin, MetaData::PerkPrice(Progress::PerksGained())),
                                   PurchasingManager::MOVEMENT_REASON_NAME::menu_perk,
                                   [self] {
                                       if (UI_MainMenu_Page_Perks* p = self.get()) p->OnPurchaseSuccess();
                                   },
                                   nullptr);
}

void UI_MainMenu_Page_Perks::OnPurchaseSuccess() {
    PerkLibrary* library = PerkLibrary::Instance();
    ::Perk* perk = library ? library->GetRandomPerk() : nullptr;
    if (!perk) return;
    // Kept for the Initialize call at the end of the reveal, which finds the row to highlight by
    // it.
    m_upgradedPerk = perk;
    // The level is raised before the reveal starts, so the rows rebuilt afterwards show the new
    // value.
    library->UpgradePerk(perk);
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnPerkReceived(perk);
    Progress::OnPerkGained();
    UI_MainMenu* menu = UI_MainMenu::Instance();
    UI_MainMenu_Page_Hero* hero = menu ? menu->PageHero.get() : nullptr;
    // The gear slots belong to the hero page, so they are refreshed directly; a missing menu, page
    // or gear view skips this step.
    if (hero && hero->GearView) hero->GearView->UpdateGearSlots();
}

// ---- reveal ----

void UI_PerkReceivedSequence::Reflect(TypeBuilder<UI_PerkReceivedSequence>& t) {
    t.field("m_textPerkName", &UI_PerkReceivedSequence::m_textPerkName)
        .field("m_iconPerk", &UI_PerkReceivedSequence::m_iconPerk)
        .field("m_animator", &UI_PerkReceivedSequence::m_animator);
}
ENGINE_REGISTER(UI_PerkReceivedSequence);

void UI_PerkReceivedSequence::Initialize(Perk* perk) {
    StartSequence();
    // A null perk blanks the name and the icon instead of leaving those of the previous reveal.
    SetText(m_textPerkName, perk ? perk->Name : std::string());
    uianim::SetSprite(m_iconPerk.get(), perk ? perk->Sprite : std::string());
    // An earlier reveal is stopped first, so two routines cannot both hide the animation and end
    // the sequence.
    StopRoutine(m_routine);
    m_routine = StartRoutine(Reveal());
}

Routine UI_PerkReceivedSequence::Reveal() {
    Ref<UI_PerkReceivedSequence> self(this);
    Animation* a = m_animator.get();
    if (a) {
        a->gameObject()->SetActive(true);
        a->Play();
    }
    uianim::PlayGenericSFX(&GenericSFX::PerkReceived, true);
    co_await uianim::WhilePlaying(m_animator);
    // The reveal may have been destroyed during the wait, so this check must come before members
    // are used again.
    if (!self) co_return;
    if (Animation* anim = m_animator.get()) anim->gameObject()->SetActive(false);
    UI_MainMenu* menu = UI_MainMenu::Instance();
    UI_MainMenu_Page_Perks* page = menu ? menu->PagePerks.get() : nullptr;
    // The rows are rebuilt before the sequence ends, while the reveal has not yet been closed.
    if (page) page->Initialize();
    EndSequence();
}
