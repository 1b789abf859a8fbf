#pragma once
// The overlay canvas above every screen: its own popup stack, its sequences,
// and the entry points through which the rest of the game shows them. Camera
// and canvas are on exactly while a popup is stacked or animating or a
// sequence runs. Not persistent: each scene that needs it carries its own.
#include <functional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "menus/Popup_ConnectionFailed.h"
#include "menus/Popup_ExitGame.h"
#include "menus/Popup_ItemCard.h"
#include "menus/Popup_Notices.h"
#include "ui/PopupManager.h"
#include "ui/UISequence.h"
#include "ui/UI_GenericNotification.h"
#include "ui/UI_ToolTip.h"

class Level;
class World;
class Popup;
class Perk;
class UI_ItemDisplay;

class UI_Generic : public SingletonBehaviour<UI_Generic> {
    ENGINE_TYPE(UI_Generic, engine::MonoBehaviour)
public:
    // Resource path of the overlay's template.
    static constexpr const char* TemplatePath = "Templates/UI_Generic";

    static void Reflect(engine::TypeBuilder<UI_Generic>& t);

    ::PopupManager* PopupManager() const { return m_popupManager.get(); }
    UISequenceManager* SequenceManager() const { return m_sequenceManager.get(); }
    engine::Camera* OverlayCamera() const { return m_camera.get(); }
    engine::GameObject* CanvasObject() const { return m_canvas.get(); }
    UI_GenericNotification* Notification() const { return m_notification.get(); }
    UI_ToolTipSequence* ToolTipSequence() const { return m_toolTipSequence.get(); }
    ::Popup_ExitGame* Popup_ExitGame() const { return m_exitGame.get(); }
    ::Popup_AdFailed* Popup_AdFailed() const { return m_adFailed.get(); }
    ::Popup_ConnectionFailed* Popup_ConnectionFailed() const { return m_connectionFailed.get(); }
    // Something of the overlay is to be seen.
    bool Visible() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Switch on, then an unforced open on the overlay's stack.
    void OpenPopup(Popup* popup, bool popSelf);
    // Canvas and camera on now, unless the overlay's stack is animating.
    void OnOpenPopup();

    // Entry points of the popups and sequences that land with their screens.
    void OpenDailyLoginReward();
    void OnLoginRewardBecameActive();
    void OnAdFailed();
    void OnOpenNews();
    void OnExitGame();
    void OpenSettings();
    void OpenRatePopup();
    void OnPermaLevelUp();
    void OnMissingGems(int missingGemQuantity);
    void OnPreviousGameSaveFound();
    void OnWorldUnlocked(Level* unlockedLevel, World* unlockedWorld);
    // Adds the action to the connection-failed popup; opens it (forced, so it is never dropped)
    // unless it is already on the stack, so retries gather in one popup.
    void OnConnectionFailed(std::function<void()> retryAction);
    // The item's card on the overlay: from a tile (remembered for equip and unequip) or a record.
    void ShowItemCard(UI_ItemDisplay* display, Popup_ItemCard::State state);
    void ShowItemCard(const ItemData& itemData, Popup_ItemCard::State state);
    // The reveals of a received item and of a perk won.
    void OnItemReceived(const ItemData& data);
    void OnPerkReceived(Perk* perk);
    void OnMissingItems(const std::vector<ItemData>& missingItemData, std::function<void()> onSuccess);
    // Switch on, then the opening of a paid loot box; false when an opening is already running.
    bool OnLootBoxReceived(const PurchaseData::LootBoxData& data);
    // The details popup of a loot box of the store.
    void ShowLootBoxDetails(const PurchaseData::LootBoxData& data);

    // Switch on, then show str as a toast.
    void ShowGenericNotification(const std::string& str);
    void ShowToolTip(const std::string& text, engine::Transform* sender, float heightOffset);

private:
    void SetVisible(bool visible);
    engine::Ref<engine::GameObject> m_canvas;
    engine::Ref<engine::Camera> m_camera;
    engine::Ref<::PopupManager> m_popupManager;
    engine::Ref<UISequenceManager> m_sequenceManager;
    engine::Ref<UI_GenericNotification> m_notification;
    engine::Ref<UI_ToolTipSequence> m_toolTipSequence;
    engine::Ref<::Popup_ExitGame> m_exitGame;
    engine::Ref<::Popup_AdFailed> m_adFailed;
    engine::Ref<::Popup_ConnectionFailed> m_connectionFailed;
    engine::ScopedSubscription<> m_rewardBecameActive;
};
