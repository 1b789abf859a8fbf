/*
 * Deals random weapon mods onto buttons, lets the player read one and then take it, and swaps the
 * deal for energy. Open forgets earlier deals and calls Initialize, which draws the mods and
 * starts the shuffle of each button it binds. A button raises Highlighted on a first tap and
 * Selected on a second, and the popup, subscribed since Awake, answers both. A paid respin runs
 * Initialize again with the last deal remembered, so that the new one can differ. Choosing a mod
 * hands it to UI_Ingame and unpauses the game.
 */
#include "ui/Popup_WeaponMod.h"

#include <algorithm>

#include "economy/Item.h"
#include "economy/ItemData.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "economy/PurchasingManager.h"
#include "economy/WeaponMod.h"
#include "economy/WeaponModLibrary.h"
#include "foundation/GameManager.h"
#include "foundation/MetaData.h"
#include "foundation/RandomUtils.h"
#include "foundation/SFXConfig.h"
#include "ui/AndroidBackButton.h"
#include "ui/PopupManager.h"
#include "ui/Popup_Offers.h"
#include "ui/UIAnimations.h"
#include "ui/UI_Ingame.h"

using namespace engine;
using Reason = PurchasingManager::MOVEMENT_REASON_NAME;

ENGINE_REGISTER(Button_WeaponMod);
ENGINE_REGISTER(Popup_WeaponMod);

namespace {
// Zero without a library, which makes CanOpen refuse and keeps the respin hidden.
int AvailableMods() {
    const WeaponModLibrary* library = WeaponModLibrary::Instance();
    return library ? static_cast<int>(library->AvailableWeaponMods().size()) : 0;
}

bool OwnsEnergy() {
    const GenericItems* generic = Items::Generic();
    return generic && generic->Energy && PlayerInventory::GetItemData(generic->Energy.get()).Quantity > 0;
}

void Show(const Ref<GameObject>& object, bool shown) {
    if (GameObject* o = object.get()) o->SetActive(shown);
}

void PlaySound(const Ref<SFXConfig>& sound) {
    if (SFXConfig* s = sound.get()) s->Play();
}

// Without an in-level UI or a stack this is false, so presses are then held back only by the
// shuffle.
bool StackActing() {
    const UI_Ingame* ui = UI_Ingame::Instance();
    const ::PopupManager* m = ui ? ui->PopupManager() : nullptr;
    return m && m->PopupActing();
}
}  // namespace

// ---- Button_WeaponMod ----

void Button_WeaponMod::Reflect(TypeBuilder<Button_WeaponMod>& t) {
    t.field("m_icon", &Button_WeaponMod::m_icon)
        .field("m_fakeIcons", &Button_WeaponMod::m_fakeIcons)
        .field("m_textName", &Button_WeaponMod::m_textName)
        .field("m_animatorShuffle", &Button_WeaponMod::m_animatorShuffle)
        .field("m_clipShuffle", &Button_WeaponMod::m_clipShuffle)
        .field("m_animatorHighlight", &Button_WeaponMod::m_animatorHighlight)
        .field("m_clipHighlight", &Button_WeaponMod::m_clipHighlight)
        .field("m_contentHighlight", &Button_WeaponMod::m_contentHighlight)
        .op("OnPress", &Button_WeaponMod::OnPress);
}

void Button_WeaponMod::Awake() {
    // The strip's resting place is recorded before any shuffle has run, so that ShuffleSequence
    // can put it back there after the clip.
    if (Animation* strip = m_animatorShuffle.get()) m_startPos = strip->transform()->localPosition();
    Show(m_contentHighlight, false);
}

void Button_WeaponMod::OnEnable() {
    if (const ::WeaponMod* mod = m_weaponMod.get()) uianim::SetSprite(m_icon.get(), mod->Sprite);
}

// Binding leaves the icon alone: ShuffleSequence sets the new sprite only once the button's delay
// is over. The name is filled in here but kept hidden until the strip has stopped, so it does not
// give the mod away early.
void Button_WeaponMod::Initialize(::WeaponMod* weaponMod, int shuffleLoops) {
    m_weaponMod = weaponMod;
    m_isHighlighted = false;
    Show(m_contentHighlight, false);
    if (Text* name = m_textName.get()) {
        name->gameObject()->SetActive(false);
        name->set_text(weaponMod ? weaponMod->Name() : std::string());
    }
    // A respin can arrive while the last shuffle still runs; two routines would move the same
    // strip and unlock taps too early.
    StopRoutine(m_shuffle);
    m_shuffle = StartRoutine(ShuffleSequence(shuffleLoops));
}

Routine Button_WeaponMod::ShuffleSequence(int loops) {
    // The button may be destroyed while the routine waits, so this Ref is tested after each wait
    // before a member is touched.
    Ref<Button_WeaponMod> self(this);
    m_canTap = false;
    // The delay staggers the buttons. The popup passes the button's index plus one, so the first
    // starts after 1 x 0.2 = 0.2 s and the second after 0.4 s.
    co_await WaitForSeconds(static_cast<float>(loops) * kShuffleStep);
    if (!self) co_return;
    if (const ::WeaponMod* mod = m_weaponMod.get()) uianim::SetSprite(m_icon.get(), mod->Sprite);
    const WeaponModLibrary* library = WeaponModLibrary::Instance();
    for (const auto& fake : m_fakeIcons) {
        const ::WeaponMod* other = library ? library->GetRandomWeaponMod() : nullptr;
        uianim::SetSprite(fake.get(), other ? other->Sprite : std::string());
    }
    uianim::PlayGenericSFX(&GenericSFX::WeaponModShuffle, true);
    Animation* strip = m_animatorShuffle.get();
    uianim::Play(strip, m_clipShuffle.get());
    // The raw strip pointer cannot tell that the animation was destroyed during the frame wait, so
    // the Ref is tested before Playing uses the pointer.
    while (strip && m_animatorShuffle && uianim::Playing(strip)) {
        co_await NextFrame{};
        if (!self) co_return;
    }
    if (Animation* s = m_animatorShuffle.get()) {
        s->Stop();
        s->transform()->set_localPosition(m_startPos);
    }
    if (Text* name = m_textName.get()) name->gameObject()->SetActive(true);
    m_canTap = true;
    // The routine is about to end, so its handle is dropped and the next Initialize has no
    // finished routine to stop.
    m_shuffle = {};
}

// Only switching on raises Highlighted. The popup answers that event by calling this with false on
// the other buttons, and the early return keeps those calls from raising events in turn.
void Button_WeaponMod::SetHighlighted(bool highlighted) {
    Show(m_contentHighlight, highlighted);
    m_isHighlighted = highlighted;
    if (!highlighted) return;
    uianim::Play(m_animatorHighlight.get(), m_clipHighlight.get());
    Highlighted.Invoke(this);
}

// The second tap must land on the button that is still highlighted. Tapping A, then B, then A
// highlights A again and selects nothing, because B's highlight cleared A's; one more tap on A
// selects it.
void Button_WeaponMod::OnPress() {
    if (StackActing() || !m_canTap) return;
    if (!m_isHighlighted) {
        SetHighlighted(true);
        return;
    }
    Selected.Invoke(m_weaponMod.get());
}

// ---- Popup_WeaponMod ----

void Popup_WeaponMod::Reflect(TypeBuilder<Popup_WeaponMod>& t) {
    t.field("m_animatorBubble", &Popup_WeaponMod::m_animatorBubble)
        .field("m_clipBubbleAppear", &Popup_WeaponMod::m_clipBubbleAppear)
        .field("m_textSpeech", &Popup_WeaponMod::m_textSpeech)
        .field("m_buttonRespin", &Popup_WeaponMod::m_buttonRespin)
        .field("m_energyDisplay", &Popup_WeaponMod::m_energyDisplay)
        .field("m_wizardGreetingSFX", &Popup_WeaponMod::m_wizardGreetingSFX)
        .field("m_weaponModHighlightedSFX", &Popup_WeaponMod::m_weaponModHighlightedSFX)
        .field("m_weaponModSelectedSFX", &Popup_WeaponMod::m_weaponModSelectedSFX)
        .op("Respin", &Popup_WeaponMod::Respin);
}

bool Popup_WeaponMod::CanOpen() { return AvailableMods() >= 1; }

void Popup_WeaponMod::Awake() {
    Popup::Awake();
    m_modButtons.clear();
    // Inactive buttons are included, and the order found here decides which drawn mod each button
    // gets.
    for (Button_WeaponMod* button : GetComponentsInChildren<Button_WeaponMod>(true)) m_modButtons.emplace_back(button);
    Ref<Popup_WeaponMod> self(this);
    for (const auto& ref : m_modButtons) {
        Button_WeaponMod* button = ref.get();
        Ref<Button_WeaponMod> sender(button);
        // Each token is kept with its button, because OnDestroy must unsubscribe from that same
        // button's event and skip buttons that are already gone.
        m_selectedTokens.emplace_back(ref, button->Selected.Subscribe([self, sender](::WeaponMod* mod) {
            if (Popup_WeaponMod* p = self.get()) p->Popup_WeaponMod_Selected(sender.get(), mod);
        }));
        m_highlightedTokens.emplace_back(ref, button->Highlighted.Subscribe([self, sender](Button_WeaponMod* b) {
            if (Popup_WeaponMod* p = self.get()) p->Popup_WeaponMod_Highlighted(sender.get(), b);
        }));
    }
}

void Popup_WeaponMod::OnDestroy() {
    for (auto& [button, token] : m_selectedTokens)
        if (Button_WeaponMod* b = button.get()) b->Selected.Unsubscribe(token);
    for (auto& [button, token] : m_highlightedTokens)
        if (Button_WeaponMod* b = button.get()) b->Highlighted.Unsubscribe(token);
    m_selectedTokens.clear();
    m_highlightedTokens.clear();
    Popup::OnDestroy();
}

void Popup_WeaponMod::ShowRespin() {
    const bool shown = OwnsEnergy() && AvailableMods() >= kModsForRespin;
    Show(m_energyDisplay, shown);
    Show(m_buttonRespin, shown);
}

void Popup_WeaponMod::Open() {
    Popup::Open();
    // Cleared before Initialize so that the first deal of a showing is unrestricted; mods from an
    // earlier showing may come up again.
    m_previousMods.clear();
    Initialize();
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->SetPauseButtonVisible(false);
    PlaySound(m_wizardGreetingSFX);
    ShowRespin();
    // Must come before the lines are read below. With no lines the speech bubble is left empty.
    MetaData::Initialize();
    const std::vector<std::string>& lines = MetaData::WizardWeaponModLines;
    if (Text* speech = m_textSpeech.get())
        speech->set_text(lines.empty() ? std::string() : lines[static_cast<size_t>(RandomUtils::Range(0, static_cast<int>(lines.size())))]);
    // The back button stays off while the choice is pending; Popup_WeaponMod_Selected turns it on
    // again.
    AndroidBackButton::m_backButtonAllowed = false;
}

void Popup_WeaponMod::Initialize() {
    const WeaponModLibrary* library = WeaponModLibrary::Instance();
    if (!library) return;
    const auto shownBefore = [this](const ::WeaponMod* mod) {
        return std::any_of(m_previousMods.begin(), m_previousMods.end(), [mod](const auto& p) { return p.get() == mod; });
    };
    // A disjoint pair exists only with enough mods; otherwise the first draw stands.
    const bool mustDiffer = !m_previousMods.empty() && AvailableMods() >= kModsForRespin;
    std::vector<::WeaponMod*> mods;
    // The whole draw is repeated if even one mod was in the last deal. After A and B out of A, B,
    // C and D, only C with D passes. With just three mods, two different ones would always repeat
    // A or B and the loop would not end, which is why mustDiffer asks for four.
    do {
        mods = library->GetRandomWeaponMods(kModsShown);
    } while (mustDiffer && std::any_of(mods.begin(), mods.end(), shownBefore));
    // This replaces the list instead of adding to it, so only the latest deal is excluded: A and B
    // may return on the second respin.
    m_previousMods.assign(mods.begin(), mods.end());
    for (size_t i = 0; i < m_modButtons.size(); ++i) {
        Button_WeaponMod* button = m_modButtons[i].get();
        if (!button) continue;
        // If the draw returns fewer mods than there are buttons, the surplus buttons are hidden;
        // one mod leaves only the first button showing.
        const bool bound = i < mods.size();
        button->gameObject()->SetActive(bound);
        if (bound) button->Initialize(mods[i], static_cast<int>(i) + 1);
    }
}

void Popup_WeaponMod::Respin() {
    const GenericItems* generic = Items::Generic();
    if (!generic || !generic->Energy) return;
    Ref<Popup_WeaponMod> self(this);
    // The new deal waits for the success callback, and a failed purchase leaves the current mods
    // in place. The Ref covers a popup destroyed before the answer comes.
    PurchasingManager::TryPurchase(
        ItemData(generic->Energy.get(), 1), Reason::ingame_respin_weaponmods,
        [self] {
            if (Popup_WeaponMod* p = self.get()) p->OnRespinSuccess();
        },
        nullptr);
}

void Popup_WeaponMod::OnRespinSuccess() {
    // The payment may have used the last energy, so the respin button is judged again after each
    // purchase.
    ShowRespin();
    Initialize();
}

void Popup_WeaponMod::Popup_WeaponMod_Highlighted(Button_WeaponMod*, Button_WeaponMod* button) {
    // Reading a description ends the chance to respin: ShowRespin runs only from Open and after a
    // successful respin.
    Show(m_buttonRespin, false);
    Show(m_energyDisplay, false);
    if (Text* speech = m_textSpeech.get()) speech->set_text(button && button->WeaponMod() ? button->WeaponMod()->Description() : std::string());
    uianim::Play(m_animatorBubble.get(), m_clipBubbleAppear.get());
    for (const auto& other : m_modButtons)
        if (other && other.get() != button) other->SetHighlighted(false);
}

void Popup_WeaponMod::Popup_WeaponMod_Selected(Button_WeaponMod*, ::WeaponMod* mod) {
    PlaySound(m_weaponModSelectedSFX);
    PlaySound(m_weaponModHighlightedSFX);
    // The mod is handed over before the game resumes. This handler does not close the popup
    // itself.
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OnWeaponModSelected(mod);
    GameManager::UnpauseGame();
    AndroidBackButton::m_backButtonAllowed = true;
}

void Popup_WeaponMod::Close() {
    // Undoes the hiding done in Open.
    if (UI_Ingame* ui = UI_Ingame::Instance()) ui->SetPauseButtonVisible(true);
    GiveRunInputBack();
    Popup::Close();
}
