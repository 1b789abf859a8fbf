/*
 * Receives requests from the rest of the game and shows them as popups or sequences on one shared
 * overlay. Most entry points find their popup among the children, fill it with data and pass it to
 * OpenPopup, which switches the overlay on and stacks the popup. Sequences such as loot boxes and
 * item reveals are started directly after OnOpenPopup. Update then compares the overlay with
 * Visible in every frame, and this is also what switches it off once nothing is left to show.
 */
#include "ui/UI_Generic.h"

#include "economy/DailyLoginRewardManager.h"
#include "engine/Log.h"
#include "foundation/Placeholder.h"
#include "menus/Popup_News.h"
#include "menus/Popup_RateGame.h"
#include "menus/Popup_Settings.h"
#include "menus/Popup_DailyLoginReward.h"
#include "menus/Popup_LoadPreviousGame.h"
#include "menus/Popup_OfferDetails.h"
#include "menus/Popup_WorldUnlocked.h"
#include "menus/UI_LootBoxSequence.h"
#include "menus/Popup_FulfillPurchase.h"
#include "menus/Popup_PermaLevelUp.h"
#include "menus/UI_ItemReceiveSequence.h"
#include "menus/UI_MainMenu_Page_Perks.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"
#include "ui/UISequence.h"
#include "ui/UI_GenericNotification.h"
#include "ui/UI_ToolTip.h"

using namespace engine;

void UI_Generic::Reflect(TypeBuilder<UI_Generic>& t) {
    t.field("m_canvas", &UI_Generic::m_canvas)
        .op("OpenDailyLoginReward", &UI_Generic::OpenDailyLoginReward)
        .op("OnOpenNews", &UI_Generic::OnOpenNews)
        .op("OpenSettings", &UI_Generic::OpenSettings);
}
ENGINE_REGISTER(UI_Generic);

void UI_Generic::Awake() {
    if (!AwakeSingleton()) return;
    m_camera = GetComponent<Camera>();
    if (Camera* c = m_camera.get()) c->set_enabled(false);
    m_popupManager = GetComponent<::PopupManager>();
    m_sequenceManager = GetComponent<UISequenceManager>();
    if (!m_popupManager) Debug::LogError("UI_Generic on '" + gameObject()->name() + "' has no PopupManager");
    if (!m_sequenceManager) Debug::LogError("UI_Generic on '" + gameObject()->name() + "' has no UISequenceManager");
    m_notification = GetComponentInChildren<UI_GenericNotification>(true);
    m_toolTipSequence = GetComponentInChildren<UI_ToolTipSequence>(true);
    m_exitGame = GetComponentInChildren<::Popup_ExitGame>(true);
    m_adFailed = GetComponentInChildren<::Popup_AdFailed>(true);
    m_connectionFailed = GetComponentInChildren<::Popup_ConnectionFailed>(true);
    // Starts hidden; the canvas comes on through SetVisible when something is to be shown.
    if (GameObject* canvas = m_canvas.get()) canvas->SetActive(false);
}

void UI_Generic::OnEnable() {
    // A second instance that lost the singleton must not subscribe, or one reward event would be
    // handled twice.
    if (Instance() != this) return;
    Ref<UI_Generic> self(this);
    m_rewardBecameActive = engine::ScopedSubscription<>(DailyLoginRewardManager::RewardBecameActive, [self] {
        if (UI_Generic* g = self.get()) g->OnLoginRewardBecameActive();
    });
}

void UI_Generic::OnDisable() { m_rewardBecameActive.Reset(); }

bool UI_Generic::Visible() const {
    const ::PopupManager* m = m_popupManager.get();
    const UISequenceManager* s = m_sequenceManager.get();
    // An empty stack is not enough to hide the overlay: a popup may still be animating, and
    // cutting the canvas then would break off its clip.
    return (m && (!m->Popups().empty() || m->PopupActing())) || (s && s->Active());
}

void UI_Generic::SetVisible(bool visible) {
    if (Camera* c = m_camera.get()) c->set_enabled(visible);
    // Update comes through here every frame, so the canvas is touched only when its own state
    // differs.
    if (GameObject* canvas = m_canvas.get(); canvas && canvas->activeSelf() != visible) canvas->SetActive(visible);
}

void UI_Generic::Update() { SetVisible(Visible()); }

void UI_Generic::OnOpenPopup() {
    // While a popup animates, Visible is already true and Update keeps the overlay on, so there is
    // nothing to switch.
    if (const ::PopupManager* m = m_popupManager.get(); m && m->PopupActing()) return;
    SetVisible(true);
}

void UI_Generic::OpenPopup(Popup* popup, bool popSelf) {
    // Switching on comes first so that the popup opens under an active canvas, without waiting for
    // the next Update. If nothing gets stacked, that Update turns the overlay off again.
    OnOpenPopup();
    if (::PopupManager* m = m_popupManager.get()) m->OpenPopup(popup, popSelf, false);
}

void UI_Generic::OpenDailyLoginReward() {
    if (auto* popup = GetComponentInChildren<Popup_DailyLoginReward>(true)) OpenPopup(popup, false);
    else Debug::LogError("UI_Generic has no Popup_DailyLoginReward");
}

void UI_Generic::OnLoginRewardBecameActive() {
    auto* popup = GetComponentInChildren<Popup_DailyLoginReward>(true);
    // The event can arrive while the player has the calendar open; opening it again would ask the
    // stack for the same popup twice.
    if (popup && popup->IsOpen()) return;  // already showing the calendar
    OpenDailyLoginReward();
}

void UI_Generic::OnAdFailed() {
    if (!m_adFailed) {
        Debug::LogError("UI_Generic has no Popup_AdFailed; the failed ad is not shown");
        return;
    }
    OpenPopup(m_adFailed.get(), false);
}

void UI_Generic::OnOpenNews() {
    if (auto* news = GetComponentInChildren<Popup_News>(true)) OpenPopup(news, false);
}

void UI_Generic::OnExitGame() { OpenPopup(m_exitGame.get(), false); }

void UI_Generic::OpenSettings() {
    if (auto* settings = GetComponentInChildren<Popup_Settings>(true)) OpenPopup(settings, false);
}

void UI_Generic::OpenRatePopup() {
    // Does nothing once the rating popup counts as shown, so callers may ask as often as they
    // like.
    if (Popup_RateGame::RateShownBefore()) return;
    if (auto* rate = GetComponentInChildren<Popup_RateGame>(true)) OpenPopup(rate, false);
}

void UI_Generic::OnPermaLevelUp() { OpenPopup(GetComponentInChildren<Popup_PermaLevelUp>(true), false); }

void UI_Generic::OnMissingGems(int) {}

void UI_Generic::OnPreviousGameSaveFound() {
    if (auto* popup = GetComponentInChildren<Popup_LoadPreviousGame>(true)) OpenPopup(popup, false);
    else Debug::LogError("UI_Generic has no Popup_LoadPreviousGame");
}

void UI_Generic::OnWorldUnlocked(Level* unlockedLevel, ::World* unlockedWorld) {
    auto* popup = GetComponentInChildren<Popup_WorldUnlocked>(true);
    if (!popup) {
        Debug::LogError("UI_Generic has no Popup_WorldUnlocked");
        return;
    }
    // Filled before it is opened, so the popup never appears with the data of an earlier unlock.
    popup->Initialize(unlockedLevel, unlockedWorld);
    OpenPopup(popup, false);
}


bool UI_Generic::OnLootBoxReceived(const PurchaseData::LootBoxData& data) {
    auto* sequence = GetComponentInChildren<UI_LootBoxSequence>(true);
    if (!sequence) {
        Debug::LogError("UI_Generic has no UI_LootBoxSequence");
        return false;
    }
    OnOpenPopup();
    // The result comes from the sequence itself. Together with the missing-sequence case above,
    // false tells the caller that this box was not opened on screen.
    return sequence->OpenLootBox(data);
}

void UI_Generic::ShowLootBoxDetails(const PurchaseData::LootBoxData& data) {
    auto* popup = GetComponentInChildren<Popup_OfferDetails>(true);
    if (!popup) {
        Debug::LogError("UI_Generic has no Popup_OfferDetails");
        return;
    }
    popup->Initialize(data);
    OpenPopup(popup, false);
}

void UI_Generic::OnConnectionFailed(std::function<void()> retryAction) {
    ::Popup_ConnectionFailed* popup = m_connectionFailed.get();
    ::PopupManager* stack = m_popupManager.get();
    // Checked before the action is handed over, since without both parts there is no popup to run
    // it from.
    if (!popup || !stack) {
        Debug::LogError("UI_Generic has no Popup_ConnectionFailed; the failed request is not retried");
        return;
    }
    // Added before the test for an open popup: when three requests fail in a row, the first opens
    // the popup and the other two only add their actions to it.
    popup->AddRetryAction(std::move(retryAction));
    if (stack->Contains(popup)) return;
    OnOpenPopup();
    stack->OpenPopup(popup, false, true);
}

void UI_Generic::ShowItemCard(UI_ItemDisplay* display, Popup_ItemCard::State state) {
    Popup_ItemCard* card = GetComponentInChildren<Popup_ItemCard>(true);
    if (!card) return;
    card->Initialize(display, state);
    OpenPopup(card, false);
}

void UI_Generic::ShowItemCard(const ItemData& itemData, Popup_ItemCard::State state) {
    Popup_ItemCard* card = GetComponentInChildren<Popup_ItemCard>(true);
    if (!card) return;
    card->Initialize(itemData, state);
    OpenPopup(card, false);
}

void UI_Generic::OnItemReceived(const ItemData& data) {
    OnOpenPopup();
    // Without the sequence nothing is revealed, and the next Update hides the overlay again if it
    // is otherwise idle.
    if (auto* sequence = GetComponentInChildren<UI_ItemReceiveSequence>(true)) sequence->OnItemReceived(data);
}

void UI_Generic::OnPerkReceived(Perk* perk) {
    OnOpenPopup();
    if (auto* sequence = GetComponentInChildren<UI_PerkReceivedSequence>(true)) sequence->Initialize(perk);
}

void UI_Generic::OnMissingItems(const std::vector<ItemData>& missingItemData, std::function<void()> onSuccess) {
    Popup_FulfillPurchase* popup = GetComponentInChildren<Popup_FulfillPurchase>(true);
    if (!popup) return;
    // onSuccess is moved into the popup, so this function must not use it afterwards.
    popup->Initialize(missingItemData, std::move(onSuccess));
    OpenPopup(popup, false);
}

void UI_Generic::ShowGenericNotification(const std::string& str) {
    // Has to come before Notify, because the toast runs as a routine and an inactive object cannot
    // run one.
    OnOpenPopup();
    if (UI_GenericNotification* n = m_notification.get()) n->Notify(str);
    else Debug::LogError("UI_Generic has no UI_GenericNotification; toast \"" + str + "\" not shown");
}

void UI_Generic::ShowToolTip(const std::string& text, Transform* sender, float heightOffset) {
    // Unlike the toast, this path does not call OnOpenPopup first.
    if (UI_ToolTipSequence* t = m_toolTipSequence.get()) t->ShowTip(text, sender, heightOffset);
    else Debug::LogError("UI_Generic has no UI_ToolTipSequence; tooltip \"" + text + "\" not shown");
}
