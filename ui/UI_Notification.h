/*
 * Declares a component whose SetActive switches a referenced content object and does nothing
 * without one.
 */
#pragma once
// A badge on a menu button.
#include "engine/Reflection.h"

class UI_Notification : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_Notification, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_Notification>& t);
    void SetActive(bool active);

private:
    engine::Ref<engine::GameObject> m_content;
};
