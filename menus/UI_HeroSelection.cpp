/*
 * Runs the hero carousel, from building one model and one reel tile per hero to selecting or
 * buying the active one. Swipes, releases and opening lead to SetActiveCharacter, which records
 * the index and scroll target, fills the texts, marks the reel, sets the button and places the
 * models. Movement is separate: LateUpdate eases the scroll view and each model eases its own
 * scale and turn, so state changes at once and the picture catches up. The button calls back into
 * the carousel through the hero page, and a finished purchase joins the normal selection path.
 */
#include "menus/UI_HeroSelection.h"

#include <cmath>
#include <limits>

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "engine/Layout.h"
#include "engine/RectTransform.h"
#include "engine/Time.h"
#include "foundation/GenericSFX.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerMenu.h"
#include "hero/Skill.h"
#include "hero/SwipeRecognition.h"
#include "menus/UI_GearView.h"
#include "menus/UI_ItemDisplay.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Hero.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/UIAnimations.h"
#include "ui/UI_SkillDisplay.h"

using namespace engine;

namespace {
// Null when there is no main menu instance or it has no hero page, so callers must test the
// result.
UI_MainMenu_Page_Hero* HeroPage() {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    return menu ? menu->PageHero.get() : nullptr;
}
// A hero names its item in the registry's template; the player owns the registry's live copy.
Item* HeroItem(const PlayerCharacterMaster* hero) {
    Item* authored = hero ? hero->CharacterItem.get() : nullptr;
    if (!authored) return nullptr;
    Item* live = Items::GetItemWithID(authored->ID(), true);
    // The authored item stands in when the registry has none under that ID, so a hero with an item
    // does not yield null here.
    return live ? live : authored;
}
bool Owned(const PlayerCharacterMaster* hero) { return PlayerInventory::GetItemCount(HeroItem(hero)) > 0; }
void SetText(const Ref<Text>& t, const std::string& s) {
    if (Text* x = t.get()) x->set_text(s);
}
}  // namespace

// ---- model display ----

void UI_HeroCharacterDisplay::Reflect(TypeBuilder<UI_HeroCharacterDisplay>& t) {
    t.field("m_scaleParent", &UI_HeroCharacterDisplay::m_scaleParent)
        .field("m_rotationLeft", &UI_HeroCharacterDisplay::m_rotationLeft)
        .field("m_rotationMiddle", &UI_HeroCharacterDisplay::m_rotationMiddle)
        .field("m_rotationRight", &UI_HeroCharacterDisplay::m_rotationRight)
        .field("m_scaleLeft", &UI_HeroCharacterDisplay::m_scaleLeft)
        .field("m_scaleMiddle", &UI_HeroCharacterDisplay::m_scaleMiddle)
        .field("m_scaleRight", &UI_HeroCharacterDisplay::m_scaleRight);
}
ENGINE_REGISTER(UI_HeroCharacterDisplay);

// Index must equal this display's position in the carousel's list, because swipes, placement and
// the scroll target all count with it.
void UI_HeroCharacterDisplay::Initialize(PlayerCharacterMaster* hero, int index) {
    Character = hero;
    Index = index;
    m_playerMenu = GetComponentInChildren<PlayerMenu>(true);
    if (PlayerMenu* menu = m_playerMenu.get()) menu->InitializeCharacter(hero, PlayerMenu::TYPE::HeroSelection);
}

// Only stores the targets; Update does the moving, so a model glides from whatever pose it has at
// that moment.
void UI_HeroCharacterDisplay::SetPlacement(PLACEMENT placement) {
    switch (placement) {
        case PLACEMENT::Left: m_targetScale = m_scaleLeft; m_targetRot = m_rotationLeft; break;
        case PLACEMENT::Middle: m_targetScale = m_scaleMiddle; m_targetRot = m_rotationMiddle; break;
        case PLACEMENT::Right: m_targetScale = m_scaleRight; m_targetRot = m_rotationRight; break;
    }
}

void UI_HeroCharacterDisplay::Update() {
    Transform* t = m_scaleParent.get();
    if (!t) return;
    // Each frame covers a share of the distance left: a 0.02 s frame gives k = 0.2, so the motion
    // slows as it nears the target. The clamp makes frames of 0.1 s or longer land exactly on the
    // target instead of shooting past it.
    const float k = Mathf::Clamp01(Time::deltaTime() * 10.f);
    t->set_localRotation(glm::slerp(t->localRotation(), Quat::Euler(m_targetRot), k));
    t->set_localScale(glm::mix(t->localScale(), Vector3(m_targetScale), k));
}

// ---- reel ----

void UI_CharacterReel::Reflect(TypeBuilder<UI_CharacterReel>& t) {
    t.field("m_itemDisplayTemplate", &UI_CharacterReel::m_itemDisplayTemplate).field("m_parent", &UI_CharacterReel::m_parent);
}
ENGINE_REGISTER(UI_CharacterReel);

void UI_CharacterReel::Initialize(const std::vector<PlayerCharacterMaster*>& characters) {
    // The child list is copied first, so destroying a child cannot disturb the list being walked.
    for (Transform* child : std::vector<Transform*>(transform()->children())) engine::World::Destroy(child->gameObject());
    m_displays.clear();
    for (PlayerCharacterMaster* hero : characters) InstantiateDisplay(hero);
}

void UI_CharacterReel::InstantiateDisplay(PlayerCharacterMaster* hero) {
    if (!hero || !m_itemDisplayTemplate || !m_parent) return;
    GameObject* g = engine::World::Instantiate(m_itemDisplayTemplate.get(), m_parent->transform());
    g->transform()->set_localScale(Vector3(1.f));
    // Reuses the tile's layout element when the template has one and adds one otherwise, so the
    // preferred width is set either way.
    LayoutElement* layout = g->GetComponent<LayoutElement>();
    if (!layout) layout = g->AddComponent<LayoutElement>();
    layout->set_preferredWidth(100.f);
    auto* tile = g->GetComponent<UI_ItemDisplay>();
    if (!tile) return;
    // The tile is built on HeroItem's result, the same lookup SetActiveDisplay repeats to find the
    // active hero by pointer. Both places must keep using it, or no tile would match.
    tile->Initialize(ItemData(HeroItem(hero), 1), UI_ItemDisplay::QuantityInfo::FromData, false, false,
                     false, true);
    tile->SetTapFunction(UI_ItemDisplay::TapFunction::SelectCharacter);
    m_displays.emplace_back(tile);
}

// Refreshes the whole reel rather than the two tiles that changed: ownership is read again for
// each live tile, so a hero bought since the last call loses its lock here.
void UI_CharacterReel::SetActiveDisplay(const PlayerCharacterMaster* hero) {
    for (const Ref<UI_ItemDisplay>& d : m_displays) {
        UI_ItemDisplay* tile = d.get();
        if (!tile) continue;
        const int owned = PlayerInventory::GetItemCount(tile->ItemData().Item.get());
        tile->SetSubDisplayState(owned <= 0 ? UI_ItemSubDisplay::STATE::Locked : UI_ItemSubDisplay::STATE::Unlocked);
        // Back to normal size first, so the tile that was active before shrinks again; the
        // matching one is then enlarged to 1.2.
        tile->transform()->set_localScale(Vector3(1.f));
        if (hero && tile->ItemData().Item.get() == HeroItem(hero))
            tile->transform()->set_localScale(Vector3(1.2f));
    }
}

// ---- select button ----

void Button_CharacterSelect::Reflect(TypeBuilder<Button_CharacterSelect>& t) {
    t.field("m_contentSelect", &Button_CharacterSelect::m_contentSelect)
        .field("m_contentPurchaseHC", &Button_CharacterSelect::m_contentPurchaseHC)
        .field("m_contentLocked", &Button_CharacterSelect::m_contentLocked)
        .field("m_textPrice", &Button_CharacterSelect::m_textPrice)
        .field("m_textTimer", &Button_CharacterSelect::m_textTimer)
        .op("OnClick", &Button_CharacterSelect::OnClick);
}
ENGINE_REGISTER(Button_CharacterSelect);

void Button_CharacterSelect::SetCharacter(PlayerCharacterMaster* hero) {
    m_character = hero;
    // Ownership is tested before the unlock method, so a hero that was bought shows Select and not
    // its price. A hero that is neither owned nor sold for HC falls through to Locked.
    if (Owned(hero)) {
        SetState(STATE::Select);
    } else if (hero && hero->UnlockMethod == PlayerCharacterMaster::UNLOCK_METHOD::HC) {
        SetState(STATE::PurchaseHC);
        SetText(m_textPrice, std::to_string(hero->PurchasePrice()));
    } else {
        SetState(STATE::Locked);
    }
}

// Shows the content that belongs to the state and hides the others, and keeps the state for
// OnClick to act on.
void Button_CharacterSelect::SetState(STATE state) {
    m_state = state;
    if (GameObject* g = m_contentSelect.get()) g->SetActive(state == STATE::Select);
    if (GameObject* g = m_contentPurchaseHC.get()) g->SetActive(state == STATE::PurchaseHC);
    if (GameObject* g = m_contentLocked.get()) g->SetActive(state == STATE::Locked);
}

// Acts on the state SetCharacter left behind and looks up the carousel through the hero page at
// each click. Without a page or carousel, buying and selecting do nothing, while a locked hero
// still plays the error sound.
void Button_CharacterSelect::OnClick() {
    UI_MainMenu_Page_Hero* page = HeroPage();
    UI_HeroSelection* carousel = page ? page->HeroSelection.get() : nullptr;
    switch (m_state) {
        case STATE::Locked:
        case STATE::Timer: uianim::PlayGenericSFX(&GenericSFX::Error, false); break;
        case STATE::PurchaseHC:
            if (carousel) carousel->Purchase();
            break;
        case STATE::Select:
            if (carousel) carousel->SelectCharacter();
            break;
    }
}

// ---- carousel ----

void UI_HeroSelection::Reflect(TypeBuilder<UI_HeroSelection>& t) {
    t.field("m_animator", &UI_HeroSelection::m_animator)
        .field("m_heroDisplayTemplate", &UI_HeroSelection::m_heroDisplayTemplate)
        .field("m_heroDisplayParent", &UI_HeroSelection::m_heroDisplayParent)
        .field("m_textHeroName", &UI_HeroSelection::m_textHeroName)
        .field("m_textHeroDescription", &UI_HeroSelection::m_textHeroDescription)
        .field("m_skillContent", &UI_HeroSelection::m_skillContent)
        .field("m_skillDisplay", &UI_HeroSelection::m_skillDisplay)
        .field("m_textSkillName", &UI_HeroSelection::m_textSkillName)
        .field("m_textSkillDescription", &UI_HeroSelection::m_textSkillDescription)
        .field("m_damping", &UI_HeroSelection::m_damping)
        .op("Close", &UI_HeroSelection::Close);
}
ENGINE_REGISTER(UI_HeroSelection);

// Finds the parts before Start needs the reel and before SetActiveCharacter needs the button. Each
// may be absent, and its users test for that.
void UI_HeroSelection::Awake() {
    m_characterReel = GetComponentInChildren<UI_CharacterReel>(true);
    m_buttonSelectCharacter = GetComponentInChildren<Button_CharacterSelect>(true);
    m_scrollRect = GetComponentInChildren<ScrollRect>(true);
}

void UI_HeroSelection::SetView(bool shown) {
    if (Animation* a = m_animator.get()) a->gameObject()->SetActive(shown);
}

void UI_HeroSelection::Start() {
    SetView(Opened);
    PlayerCharacterLibrary* library = PlayerCharacterLibrary::Instance();
    std::vector<PlayerCharacterMaster*> heroes;
    if (library && m_heroDisplayTemplate && m_heroDisplayParent) {
        int index = 0;
        for (const Ref<PlayerCharacterMaster>& hero : library->Characters) {
            GameObject* g = engine::World::Instantiate(m_heroDisplayTemplate.get(), m_heroDisplayParent.get());
            g->transform()->set_localScale(Vector3(1.f));
            auto* display = g->GetComponent<UI_HeroCharacterDisplay>();
            // A template without the display component adds neither a model nor a reel tile, and
            // index is not advanced. That keeps Index equal to the position in m_heroDisplays.
            if (!display) continue;
            display->Initialize(hero.get(), index++);
            m_heroDisplays.emplace_back(display);
            heroes.push_back(hero.get());
        }
    }
    if (UI_CharacterReel* reel = m_characterReel.get()) reel->Initialize(heroes);
    // If Open ran before Start, there were no models yet and its SetActiveCharacter found nothing.
    // This call makes up for it now that models and reel exist.
    if (Opened) SetActiveCharacter(PlayerCharacterLibrary::GetCurrentCharacter());
}

void UI_HeroSelection::OnEnable() {
    // The handlers hold a Ref and test it when called, instead of relying on a raw pointer to the
    // carousel.
    Ref<UI_HeroSelection> self(this);
    m_swipe = ScopedSubscription<SwipeDirection>(SwipeRecognition::OnSwipe, [self](SwipeDirection d) {
        if (UI_HeroSelection* s = self.get()) s->OnSwipe(d);
    });
    m_up = ScopedSubscription<>(SwipeRecognition::OnUp, [self] {
        if (UI_HeroSelection* s = self.get()) s->OnUp();
    });
}

// Ends both subscriptions, so swipes and releases reach the carousel only while it is enabled.
// OnEnable makes them anew.
void UI_HeroSelection::OnDisable() {
    m_swipe.Reset();
    m_up.Reset();
}

// Menu swiping is off while the carousel is open, so a swipe meant for the heroes does not also
// turn the menu page. Close must turn it on again.
void UI_HeroSelection::Open() {
    Opened = true;
    UI_MainMenu_Pages::SetMenuSwipingEnabled(false);
    SetView(true);
    SetActiveCharacter(PlayerCharacterLibrary::GetCurrentCharacter());
}

void UI_HeroSelection::Close() {
    Opened = false;
    UI_MainMenu_Pages::SetMenuSwipingEnabled(true);
    SetView(false);
}

PlayerCharacterMaster* UI_HeroSelection::ActiveCharacter() const {
    return m_activeHeroDisplay ? m_activeHeroDisplay->Character.get() : nullptr;
}

// The one place where the active hero changes. A null hero or one without a model leaves the
// current hero, texts and button as they were, though the release flag is cleared even then.
void UI_HeroSelection::SetActiveCharacter(PlayerCharacterMaster* hero) {
    // Tells the next OnUp to keep this choice. Without it, the release that ends a swipe could
    // replace the swiped-to hero with the model nearest the centre.
    m_selectClosestOnInputUp = false;
    if (!hero) return;
    UI_HeroCharacterDisplay* active = nullptr;
    // Heroes are matched by ID, not by pointer, and the first match wins.
    for (const Ref<UI_HeroCharacterDisplay>& d : m_heroDisplays)
        if (d && d->Character && d->Character->ID == hero->ID) {
            active = d.get();
            break;
        }
    if (!active) return;
    m_activeHeroDisplay = active;
    m_currentIndex = active->Index;
    const int count = static_cast<int>(m_heroDisplays.size());
    // Spreads the heroes evenly over the scroll range of 0 to 1: with five heroes, index 2 gives 2
    // / 4 = 0.5 and index 4 gives 1. A single hero gets 0, which avoids dividing by zero.
    m_targetPos = count > 1 ? static_cast<float>(m_currentIndex) / static_cast<float>(count - 1) : 0.f;

    if (UI_CharacterReel* reel = m_characterReel.get()) reel->SetActiveDisplay(hero);
    SetText(m_textHeroName, hero->Name());
    SetText(m_textHeroDescription, hero->Description());
    // Only the first preset skill is shown. A hero without one hides the whole skill block, so the
    // previous hero's skill texts do not stay on screen.
    Skill* skill = hero->PresetSkills.empty() ? nullptr : hero->PresetSkills.front().get();
    if (GameObject* g = m_skillContent.get()) g->SetActive(skill != nullptr);
    if (skill) {
        if (UI_SkillDisplay* card = m_skillDisplay.get()) card->Initialize(skill, false);
        SetText(m_textSkillName, skill->Name());
        SetText(m_textSkillDescription, skill->Description());
    }
    if (Button_CharacterSelect* button = m_buttonSelectCharacter.get()) button->SetCharacter(hero);

    // Every model is placed again, since one step can change several sides. With index 2 active, 0
    // and 1 go left, 2 to the middle and the rest right.
    for (const Ref<UI_HeroCharacterDisplay>& d : m_heroDisplays) {
        if (!d) continue;
        d->SetPlacement(d->Index < m_currentIndex    ? UI_HeroCharacterDisplay::PLACEMENT::Left
                        : d->Index == m_currentIndex ? UI_HeroCharacterDisplay::PLACEMENT::Middle
                                                     : UI_HeroCharacterDisplay::PLACEMENT::Right);
    }
}

// Makes the active hero the current one, then refreshes the gear slots, then closes. It does not
// check ownership itself; the button calls it in the Select state, and a purchase calls it after
// adding the hero's item.
void UI_HeroSelection::SelectCharacter() {
    PlayerCharacterLibrary::SetCurrentCharacter(ActiveCharacter());
    UI_MainMenu_Page_Hero* page = HeroPage();
    if (page && page->GearView) page->GearView->UpdateGearSlots();
    // The page does the closing when there is one; Close is the fallback for a carousel used
    // without it.
    if (page) page->CloseHeroSelection();
    else Close();
}

void UI_HeroSelection::Purchase() {
    PlayerCharacterMaster* hero = ActiveCharacter();
    Item* gem = Items::Generic() ? Items::Generic()->Gem.get() : nullptr;
    if (!hero || !gem) return;
    Ref<UI_HeroSelection> self(this);
    // The price is passed as an amount of the gem item. Only the success callback is given, so a
    // purchase that fails leaves the carousel as it was.
    PurchasingManager::TryPurchase(ItemData(gem, hero->PurchasePrice()), PurchasingManager::MOVEMENT_REASON_NAME::menu_hero,
                                   [self] {
                                       if (UI_HeroSelection* s = self.get()) s->OnPurchaseSuccess();
                                   },
                                   nullptr);
}

void UI_HeroSelection::OnPurchaseSuccess() {
    PlayerCharacterMaster* hero = ActiveCharacter();
    if (!hero) return;
    PlayerInventory::AddItems(ItemData(HeroItem(hero), 1), PlayerInventory::EVENT::receive_from_hardcurrency,
                              PlayerInventory::MOVEMENT_REASON_NAME::menu_hero, true);
    // Owning the hero must survive a restart like every other count.
    PlayerInventory::SaveItemCounts();
    // Comes after the hero's item is added and saved, so a bought hero is also selected and the
    // carousel closes without a second tap.
    SelectCharacter();
}

void UI_HeroSelection::OnSwipe(SwipeDirection direction) {
    // The carousel can be enabled while closed, so being subscribed is not enough. The empty check
    // matters too, because clamping to a last index of -1 would leave no valid element.
    if (!Opened || m_heroDisplays.empty()) return;
    int index = m_currentIndex;
    if (direction == SwipeDirection::Right) ++index;
    else if (direction == SwipeDirection::Left) --index;
    else return;
    // Swiping past either end stays on the end hero: with five heroes, a right swipe at index 4
    // gives 5, clamped back to 4.
    index = Mathf::Clamp(index, 0, static_cast<int>(m_heroDisplays.size()) - 1);
    if (UI_HeroCharacterDisplay* d = m_heroDisplays[index].get()) SetActiveCharacter(d->Character.get());
}

// Settles a free drag on the nearest hero when the pointer is released. If SetActiveCharacter ran
// since the last release, that choice stands and this release only arms the next one.
void UI_HeroSelection::OnUp() {
    if (!Opened) return;
    if (m_selectClosestOnInputUp) {
        UI_HeroCharacterDisplay* nearest = nullptr;
        float best = std::numeric_limits<float>::max();
        for (const Ref<UI_HeroCharacterDisplay>& d : m_heroDisplays) {
            if (!d) continue;
            // World x = 0 counts as the centre. Models at -1.5, 0.4 and 2.3 have distances 1.5,
            // 0.4 and 2.3, so the second wins; on a tie the earlier model stays.
            const float x = std::fabs(d->transform()->position().x);
            if (x < best) {
                best = x;
                nearest = d.get();
                m_currentIndex = d->Index;
            }
        }
        if (nearest) SetActiveCharacter(nearest->Character.get());
    }
    // Must come after SetActiveCharacter, which clears the flag; set earlier, it would be lost and
    // the next free drag would not settle.
    m_selectClosestOnInputUp = true;
}

void UI_HeroSelection::LateUpdate() {
    ScrollRect* scroll = m_scrollRect.get();
    // Easing stops during a drag, or it would pull the content back towards the old target under
    // the finger.
    if (m_down || !scroll || !scroll->isActiveAndEnabled()) return;
    // Moves a share of the remaining distance each frame: with damping 8 and a 0.02 s frame, 0.16
    // of it. Going from 0 towards 0.5, the first step lands on 0.08.
    scroll->set_horizontalNormalizedPosition(
        Mathf::Lerp(scroll->horizontalNormalizedPosition(), m_targetPos, Time::deltaTime() * m_damping));
}

// ---- scroll view relay and open button ----

ENGINE_REGISTER(UI_HeroSelection_ScrollView);

// Looked up once; with no carousel above it, both drag handlers do nothing.
void UI_HeroSelection_ScrollView::Awake() { m_heroSelection = GetComponentInParent<UI_HeroSelection>(true); }

void UI_HeroSelection_ScrollView::OnBeginDrag(PointerEventData&) {
    if (UI_HeroSelection* s = m_heroSelection.get()) s->OnBeginDrag();
}

void UI_HeroSelection_ScrollView::OnEndDrag(PointerEventData&) {
    if (UI_HeroSelection* s = m_heroSelection.get()) s->OnEndDrag();
}

void Button_OpenHeroSelection::Reflect(TypeBuilder<Button_OpenHeroSelection>& t) {
    t.op("OnClick", &Button_OpenHeroSelection::OnClick);
}
ENGINE_REGISTER(Button_OpenHeroSelection);

void Button_OpenHeroSelection::OnClick() {
    if (UI_MainMenu_Page_Hero* page = GetComponentInParent<UI_MainMenu_Page_Hero>(true)) page->OpenHeroSelection();
}
