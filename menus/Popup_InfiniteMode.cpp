/*
 * Lists the worlds for endless mode and starts a run in the chosen one. A tile calls Play, which
 * remembers the world and charges one energy; success selects the world and loads the game, while
 * failure offers the energy refill. Menu swiping is off between Open and Close.
 */
#include "menus/Popup_InfiniteMode.h"

#include "ads_analytics/QANManager.h"
#include "economy/PurchasingManager.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/SceneController.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/UI_InfiniteModeButton.h"
#include "menus/UI_MainMenu.h"
#include "menus/UI_MainMenu_Pages.h"
#include "ui/UIAnimations.h"

using namespace engine;

namespace {
using Progression = Analytics::QAN::Manager::ProgressionEvents;
}

void Popup_InfiniteMode::Reflect(TypeBuilder<Popup_InfiniteMode>& t) {
    t.field("m_templateInfiniteButton", &Popup_InfiniteMode::m_templateInfiniteButton)
        .field("m_buttonParent", &Popup_InfiniteMode::m_buttonParent);
}
ENGINE_REGISTER(Popup_InfiniteMode);

void Popup_InfiniteMode::Initialize() {
    if (!m_templateInfiniteButton || !m_buttonParent) return;
    for (const auto& world : WorldManager::m_worlds) {
        // Empty entries in the world list get no tile.
        if (!world) continue;
        GameObject* tile = engine::World::Instantiate(m_templateInfiniteButton.get(), m_buttonParent.get());
        // Activates the copy even if the template itself is kept inactive.
        tile->SetActive(true);
        if (auto* button = tile->GetComponentInChildren<UI_InfiniteModeButton>(true)) button->Initialize(world.get());
    }
}

void Popup_InfiniteMode::Open() {
    Popup::Open();
    UI_MainMenu_Pages::SetMenuSwipingEnabled(false);
    Progression::ReportProgressionEvent(Progression::EVENT::open, Progression::GAMEMODE::challenge,
                                        Progression::RESULT::none);
}

void Popup_InfiniteMode::Close() {
    // Pairs with the call in Open; without it the menu pages would stay unswipeable.
    UI_MainMenu_Pages::SetMenuSwipingEnabled(true);
    Popup::Close();
}

// The leading :: picks the game's World, since engine also has a World and its namespace is
// imported here.
void Popup_InfiniteMode::Play(::World* world) {
    // Stored before the purchase because OnSuccess takes no argument and reads the world from
    // here.
    m_world = world;
    // Without a valid initialization the run starts with no energy charged.
    if (!Initializer::ValidInitialization) {
        OnSuccess();
        return;
    }
    Ref<Popup_InfiniteMode> self(this);
    PurchasingManager::TryPurchase(
        ItemData(PurchaseData::CURRENCY::Energy, 1), PurchasingManager::MOVEMENT_REASON_NAME::menu_enter_game,
        [self] {
            if (Popup_InfiniteMode* p = self.get()) p->OnSuccess();
        },
        [self] {
            if (Popup_InfiniteMode* p = self.get()) p->OnFail();
        });
}

void Popup_InfiniteMode::OnSuccess() {
    ::World* world = m_world.get();
    if (!world || !world->InfinityLevel) {
        Debug::LogWarning("Popup_InfiniteMode: the chosen world has no endless level");
        return;
    }
    // World, level and game mode are chosen before LoadGame, so the game scene loads with the
    // selection in place.
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(world->InfinityLevel.get());
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    uianim::PlayGenericSFX(&GenericSFX::ButtonPlay, true);
    SceneController::LoadGame();
}

void Popup_InfiniteMode::OnFail() {
    if (UI_MainMenu* menu = UI_MainMenu::Instance()) menu->OpenEnergyRefillPopup();
    else Debug::LogWarning("Popup_InfiniteMode: no main menu to offer the energy refill");
}
