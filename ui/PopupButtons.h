/*
 * Declares the two click components, which hold their manager and listener token from Start on and
 * also offer their action by name through reflection.
 */
#pragma once
// Buttons that open a set popup or close the top one of their manager.
#include "engine/Event.h"
#include "engine/Reflection.h"

class Popup;
class PopupManager;

class PopupOpenButton : public engine::MonoBehaviour {
    ENGINE_TYPE(PopupOpenButton, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<PopupOpenButton>& t);
    void Start() override;
    void OnDestroy() override;
    void OpenPopup();

private:
    // Filled through reflection. When it is empty or its popup is gone, the manager logs a warning
    // and opens nothing.
    engine::Ref<Popup> m_popup;
    engine::Ref<PopupManager> m_popupManager;
    engine::EventToken m_token = 0;
};

class PopupCloseButton : public engine::MonoBehaviour {
    ENGINE_TYPE(PopupCloseButton, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<PopupCloseButton>& t);
    void Start() override;
    void OnDestroy() override;
    void Close();

private:
    engine::Ref<PopupManager> m_popupManager;
    engine::EventToken m_token = 0;
};
