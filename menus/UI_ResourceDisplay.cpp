/*
 * Keeps a currency counter in step with the inventory. An inventory event or enabling the object
 * leads to CheckInventory, which stores the new amount and starts CountSequence when it differs
 * from m_previousCount; the routine moves the text and then records the amount reached. m_counting
 * lets one count run at a time, while m_newQuantity stays open to change under it. The energy
 * variant runs the base methods first, then takes recharge data from a backend refresh, counts it
 * down in Update and asks for a new refresh when the time has run out.
 */
#include "menus/UI_ResourceDisplay.h"

#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/PlayerInventory.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/TimeManager.h"
#include "framework/backend/PFPlayerInventory.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Page_Store.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
// Store section positions of the currencies sold there.
constexpr float kGemSection = 0.35f;
constexpr float kCoinSection = 0.f;

// Compares addresses, so an equal copy of an item does not match. The member pointer picks which
// generic currency to test; a null item or registry gives false.
bool IsGeneric(const Item* item, Ref<ItemCurrency> GenericItems::*which) {
    const GenericItems* generic = Items::Generic();
    return item && generic && (generic->*which).get() == item;
}

void ShowStoreSection(float position) {
    UI_MainMenu* menu = UI_MainMenu::Instance();
    if (!menu) return;
    if (UI_MainMenu_Pages* pages = menu->Pages.get()) pages->SetActivePage(0);
    if (UI_MainMenu_Page_Store* store = menu->PageStore.get()) store->SetScrollRectVertical(position);
}
}  // namespace

// ---------------------------------------------------------------- currency counter

void UI_ResourceDisplay::Reflect(TypeBuilder<UI_ResourceDisplay>& t) {
    t.field("m_animator", &UI_ResourceDisplay::m_animator)
        .field("m_clipAppear", &UI_ResourceDisplay::m_clipAppear)
        .field("m_clipDisappear", &UI_ResourceDisplay::m_clipDisappear)
        .field("m_resourceItem", &UI_ResourceDisplay::m_resourceItem)
        .field("m_textCount", &UI_ResourceDisplay::m_textCount)
        .field("m_icon", &UI_ResourceDisplay::m_icon)
        .op("OnPress", &UI_ResourceDisplay::OnPress);
}
ENGINE_REGISTER(UI_ResourceDisplay);

int UI_ResourceDisplay::InventoryCount() const {
    const Item* item = m_resourceItem.get();
    return item ? PlayerInventory::GetItemData(item).Quantity : 0;
}

void UI_ResourceDisplay::ShowCount(int count) {
    if (Text* t = m_textCount.get()) t->set_text(std::to_string(count));
}

void UI_ResourceDisplay::Awake() {
    // The scene names the item of the item registry's template; the inventory counts the live one.
    if (const Item* authored = m_resourceItem.get())
        if (Item* live = Items::GetItemWithID(authored->ID(), true)) m_resourceItem = live;
    // The first check (when switched on, before the start) finds the count already shown.
    m_previousCount = InventoryCount();
}

// Hides the animated frame until a change needs it. The count is read again so that a change since
// Awake goes into the first text.
void UI_ResourceDisplay::Start() {
    if (Animation* a = m_animator.get()) a->gameObject()->SetActive(false);
    if (const Item* item = m_resourceItem.get()) uianim::SetSprite(m_icon.get(), item->Sprite);
    m_previousCount = InventoryCount();
    ShowCount(m_previousCount);
}

void UI_ResourceDisplay::OnEnable() {
    Ref<UI_ResourceDisplay> self(this);
    // The handler holds a Ref and not a bare pointer, so a call that comes after the display is
    // gone finds null and does nothing.
    m_inventoryUpdated = ScopedSubscription<>(PlayerInventory::InventoryUpdated, [self] {
        if (UI_ResourceDisplay* d = self.get()) d->CheckInventory();
    });
    // Changes made while the display was disabled reached no handler here, so the amounts are
    // compared at once.
    CheckInventory();
}

void UI_ResourceDisplay::OnDisable() {
    m_inventoryUpdated.Reset();
    // Switching the object off stops the count; the next change starts a new one.
    if (!gameObject()->activeInHierarchy()) m_counting = false;
}

void UI_ResourceDisplay::CheckInventory() {
    if (!PlayerInventory::Initialized()) return;
    // Stored even while a count runs: CountSequence reads it each frame and so follows the change.
    // Counting from 10 to 20, the text is at 15 halfway; if the target becomes 30 at that point,
    // it goes on from 20.
    m_newQuantity = InventoryCount();
    if (m_newQuantity != m_previousCount && !m_counting && gameObject()->activeInHierarchy()) {
        m_counting = true;
        m_sequence = StartRoutine(CountSequence());
    }
}

// The display can be destroyed during a wait, so self is tested before members are used again. The
// animator is held in a local Ref for the same reason and is optional: without it the number
// changes with no clips or holds.
Routine UI_ResourceDisplay::CountSequence() {
    Ref<UI_ResourceDisplay> self(this);
    Ref<Animation> animator = m_animator;
    if (animator) {
        animator->gameObject()->SetActive(true);
        uianim::Play(animator.get(), m_clipAppear.get());
        co_await uianim::WhilePlaying(animator);
        co_await WaitForSeconds(kHoldTime);
        if (!self) co_return;
    }
    // The start stays fixed for the whole count, while the end is read anew in each pass.
    const int from = m_previousCount;
    float t = 0.f;
    while (t <= 1.f) {
        // The cast drops the fraction: from 10 to 15 at t = 0.5 the value is 12.5 and the text
        // shows 12.
        ShowCount(static_cast<int>(Mathf::Lerp(static_cast<float>(from), static_cast<float>(m_newQuantity), t)));
        // Progress is a share of kCountTime, so a large change takes as long as a small one: a
        // frame of 0.1 s adds 0.2.
        t += Time::deltaTime() / kCountTime;
        co_await NextFrame{};
        if (!self) co_return;
    }
    // The last pass may have stopped short of t = 1, so the exact amount is written here.
    ShowCount(m_newQuantity);
    m_previousCount = InventoryCount();
    if (animator) {
        co_await WaitForSeconds(kHoldTime);
        if (!self || !animator) co_return;
        uianim::Play(animator.get(), m_clipDisappear.get());
        co_await uianim::WhilePlaying(animator);
        if (!self || !animator) co_return;
        animator->gameObject()->SetActive(false);
    }
    // Cleared after the closing clip, so no second count starts while the frame is still on
    // screen.
    m_counting = false;
}

void UI_ResourceDisplay::OnPress() {
    if (GameManager::Instance()) return;
    const Item* item = m_resourceItem.get();
    if (IsGeneric(item, &GenericItems::Gem)) ShowStoreSection(kGemSection);
    else if (IsGeneric(item, &GenericItems::Coin)) ShowStoreSection(kCoinSection);
    else if (IsGeneric(item, &GenericItems::Energy))
        if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->OpenEnergyRefillPopup();
}

// ---------------------------------------------------------------- energy counter

void UI_EnergyDisplay::Reflect(TypeBuilder<UI_EnergyDisplay>& t) { t.field("m_textTimer", &UI_EnergyDisplay::m_textTimer); }
ENGINE_REGISTER(UI_EnergyDisplay);

void UI_EnergyDisplay::SetTimerText(const std::string& text) {
    if (Text* t = m_textTimer.get()) t->set_text(text);
}

void UI_EnergyDisplay::Start() {
    UI_ResourceDisplay::Start();
    SetTimerText("-");
    // If the game is not initialized yet, Update makes this request later, because m_reInitialize
    // starts out true.
    if (Initializer::ValidInitialization) PlayFab::PFPlayerInventory::UpdateInventory();
}

void UI_EnergyDisplay::OnEnable() {
    UI_ResourceDisplay::OnEnable();
    Ref<UI_EnergyDisplay> self(this);
    m_refreshed = ScopedSubscription<>(PlayFab::PFPlayerInventory::_OnInventoryRefreshed, [self] {
        if (UI_EnergyDisplay* d = self.get()) d->OnInventoryRefreshed();
    });
    // A local change can make the energy full, or no longer full, without a backend refresh, so
    // fullness is checked here too.
    m_localUpdated = ScopedSubscription<>(PlayerInventory::InventoryUpdated, [self] {
        if (UI_EnergyDisplay* d = self.get()) d->LocalCheck();
    });
}

void UI_EnergyDisplay::OnDisable() {
    UI_ResourceDisplay::OnDisable();
    m_refreshed.Reset();
    m_localUpdated.Reset();
}

void UI_EnergyDisplay::OnInventoryRefreshed() {
    const auto& records = PlayFab::PFPlayerInventory::RechargeTimes;
    // Without an energy record the former time and maximum stay in use.
    if (auto it = records.find(EnergyCode); it != records.end()) {
        m_secondsLeft = static_cast<float>(it->second.SecondsToRecharge);
        m_maxEnergy = it->second.RechargeMax;
    }
    LocalCheck();
}

void UI_EnergyDisplay::LocalCheck() {
    // An amount above the maximum is full as well: with a maximum of 5, both 5 and 7 are full and
    // 4 is not.
    m_energyFull = InventoryCount() >= m_maxEnergy;
    if (m_energyFull) SetTimerText("FULL");
    m_initialized = true;
}

void UI_EnergyDisplay::Update() {
    if (!Initializer::ValidInitialization) return;
    // The flag is cleared as the request goes out, so waiting for the answer does not send another
    // one each frame.
    if (m_reInitialize && !m_initialized) {
        m_reInitialize = false;
        PlayFab::PFPlayerInventory::UpdateInventory();
        return;
    }
    if (!m_initialized || m_energyFull) return;
    // Unscaled time keeps the countdown running when the game's time scale is changed.
    m_secondsLeft -= Time::unscaledDeltaTime();
    SetTimerText(TimeManager::GetSecondsAsReadableString(static_cast<int>(m_secondsLeft)));
    // Clearing m_initialized stops the countdown; the next Update sees both flags and requests the
    // inventory.
    if (m_secondsLeft < 0.f) {
        m_initialized = false;
        m_reInitialize = true;
    }
}
