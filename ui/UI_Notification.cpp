/*
 * Shows or hides a referenced content object, and offers that switch by name through reflection.
 */
#include "ui/UI_Notification.h"

void UI_Notification::Reflect(engine::TypeBuilder<UI_Notification>& t) {
    t.field("m_content", &UI_Notification::m_content).op("SetActive", &UI_Notification::SetActive);
}
ENGINE_REGISTER(UI_Notification);

void UI_Notification::SetActive(bool active) {
    if (engine::GameObject* c = m_content.get()) c->SetActive(active);
}
