#include "menus/Popup_InfiniteMode.h"

#include "ads_analytics/QANManager.h"
#include "economy/PurchasingManager.h"
#include "engine/Log.h"
#include "foundation/GameManager.h"
#include "foundation/Initializer.h"
#include "foundation/SceneController.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "menus/Popup_EnergyRefill.h"
#include "ui/PopupManager.h"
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
    // The world tile's own content (UI_InfiniteModeButton) is the menu's; it calls Play.
    for (const auto& world : WorldManager::m_worlds)
        if (world) engine::World::Instantiate(m_templateInfiniteButton.get(), m_buttonParent.get());
}

void Popup_InfiniteMode::Open() {
    Popup::Open();
    Progression::ReportProgressionEvent(Progression::EVENT::open, Progression::GAMEMODE::challenge,
                                        Progression::RESULT::none);
}

void Popup_InfiniteMode::Close() { Popup::Close(); }

void Popup_InfiniteMode::Play(::World* world) {
    m_world = world;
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
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(world->InfinityLevel.get());
    GameManager::SetGameMode(GameManager::GAMEMODE::Infinity);
    uianim::PlayGenericSFX(&GenericSFX::ButtonPlay, true);
    SceneController::LoadGame();
}

void Popup_InfiniteMode::OnFail() {
    PopupManager* manager = Manager();
    Popup_EnergyRefill* refill = manager ? manager->GetComponentInChildren<Popup_EnergyRefill>(true) : nullptr;
    if (refill) manager->OpenPopup(refill);
    else Debug::LogWarning("Popup_InfiniteMode: no energy refill on the menu's stack");
}
