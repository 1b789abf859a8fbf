#pragma once
// The start-up progress screen of the "Init" scene: a bar and a percentage that
// follow the seven backend start-up steps, and the two popups that can
// interrupt the start (connection failed, outdated version). One per start-up
// scene; Initialized stays true for the process once the bar is full.
#include <functional>

#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "engine/Selectable.h"
#include "foundation/SingletonBehaviour.h"
#include "menus/Popup_ConnectionFailed.h"
#include "ui/PopupManager.h"

class UI_InitScene : public SingletonBehaviour<UI_InitScene> {
    ENGINE_TYPE(UI_InitScene, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_InitScene>& t);

    static inline bool Initialized = false;

    // Adds the action to the connection-failed popup and opens it once. Without
    // a start-up screen the failed start-up request is dropped with a warning.
    static void OnConnectionFailed(std::function<void()> retryAction);
    void OnLegacyVersion();
    void OnStepCompleted();

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float Progress() const { return m_targetSliderValue; }
    ::PopupManager* Manager() const { return m_popupManager.get(); }
    Popup_ConnectionFailed* PopupConnectionFailed() const { return m_popupConnectionFailed.get(); }
    const engine::Text* ProgressText() const { return m_text.get(); }

private:
    void FindParts();

    engine::Ref<::PopupManager> m_popupManager;
    engine::Ref<Popup_ConnectionFailed> m_popupConnectionFailed;
    engine::Ref<Popup_LegacyVersion> m_popupLegacyVersion;
    engine::Ref<engine::Text> m_text;
    engine::Ref<engine::Slider> m_slider;
    float m_targetSliderValue = 0.1f;
    int m_loginSteps = 7;
    std::vector<engine::EventToken> m_stepTokens;
};
