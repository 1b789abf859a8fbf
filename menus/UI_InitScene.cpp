/*
 * Feeds the start-up bar: each of the seven backend start-up events raises one target value by a
 * seventh, and Update clamps that value and paints it as bar and percentage. The events are
 * static, so the subscriptions are tied to OnEnable and OnDisable. Failed requests take another
 * path, through a static entry point that finds the live screen and queues their retry in its
 * popup.
 */
#include "menus/UI_InitScene.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Player.h"
#include "framework/backend/PFManager.h"
#include "menus/Popup_ConnectionFailed.h"
#include "ui/PopupManager.h"

using engine::TypeBuilder;
using PlayFab::PFManager;

namespace {
// The flag is static and outlives the screen, so an engine reset has to clear it. The comma
// expression only turns the registration call into an initialiser.
const bool kReset = (engine::EngineReset::Register("UI_InitScene", [] { UI_InitScene::Initialized = false; }), true);

std::vector<engine::Event<>*> StepEvents() {
    return {&PFManager::_OnLoginInitialized,     &PFManager::_OnInventoryInitialized,
            &PFManager::_OnStatisticsInitialized, &PFManager::_OnTitleDataInitialized,
            &PFManager::_OnCatalogsInitialized,   &PFManager::_OnPlayerDataInitialized,
            &PFManager::_OnNewsInitialized};
}
}  // namespace

void UI_InitScene::Reflect(TypeBuilder<UI_InitScene>& t) {
    t.field("m_text", &UI_InitScene::m_text).field("m_slider", &UI_InitScene::m_slider);
}

void UI_InitScene::Awake() {
    if (!AwakeSingleton()) return;
    FindParts();
}

void UI_InitScene::FindParts() {
    m_popupManager = GetComponent<::PopupManager>();
    m_popupConnectionFailed = GetComponentInChildren<Popup_ConnectionFailed>(true);
    m_popupLegacyVersion = GetComponentInChildren<Popup_LegacyVersion>(true);
}

void UI_InitScene::Start() {
    FindParts();
    if (engine::Slider* slider = m_slider.get()) slider->set_value(0.f);
}

void UI_InitScene::OnEnable() {
    for (engine::Event<>* e : StepEvents()) m_stepTokens.push_back(e->Subscribe([this] { OnStepCompleted(); }));
}

void UI_InitScene::OnDisable() {
    auto events = StepEvents();
    // Tokens are matched to events by position, so StepEvents must return the same order on both
    // calls.
    for (size_t i = 0; i < m_stepTokens.size() && i < events.size(); ++i) events[i]->Unsubscribe(m_stepTokens[i]);
    m_stepTokens.clear();
}

void UI_InitScene::OnStepCompleted() {
    // The value starts at 0.1, so six steps give about 0.957 (96%) and the seventh about 1.1. That
    // margin lets the last step pass 1 whatever the rounding of 1/7.
    m_targetSliderValue += 1.f / static_cast<float>(m_loginSteps);
    if (m_targetSliderValue >= 1.f) Initialized = true;
}

void UI_InitScene::Update() {
    m_targetSliderValue = std::clamp(m_targetSliderValue, 0.f, 1.f);
    if (engine::Text* text = m_text.get())
        text->set_text(std::to_string(static_cast<int>(std::lround(m_targetSliderValue * 100.f))) + "%");
    if (engine::Slider* slider = m_slider.get()) slider->set_value(m_targetSliderValue);
}

void UI_InitScene::OnConnectionFailed(std::function<void()> retryAction) {
    UI_InitScene* screen = Instance();
    Popup_ConnectionFailed* popup = screen ? screen->m_popupConnectionFailed.get() : nullptr;
    if (!screen || !popup || !screen->m_popupManager) {
        // A start-up request answered after the start-up scene is gone (a run started past the boot sequence):
        // its step is over, so nobody waits for the retry. The overlay's popup is for later requests only,
        // so such a run is never blocked by it.
        engine::Debug::LogWarning("No start-up screen to retry a failed start-up request; it is dropped");
        return;
    }
    popup->AddRetryAction(std::move(retryAction));
    // Several requests can fail while the popup is up: each one adds its action above, but the
    // popup is opened just once.
    if (!screen->m_popupManager->Contains(popup)) screen->m_popupManager->OpenPopup(popup, false, true);
}

void UI_InitScene::OnLegacyVersion() {
    if (m_popupManager && m_popupLegacyVersion) m_popupManager->OpenPopup(m_popupLegacyVersion.get(), false, false);
}

ENGINE_REGISTER(UI_InitScene);
