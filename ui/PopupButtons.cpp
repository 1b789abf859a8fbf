/*
 * Connects two kinds of button to the popup stack above them in the hierarchy. Start finds the
 * manager and adds a listener to the Button on the same object, a click then calls the manager,
 * and OnDestroy removes the listener by the token that Start kept.
 */
#include "ui/PopupButtons.h"

#include "engine/Log.h"
#include "engine/Selectable.h"
#include "ui/Popup.h"
#include "ui/PopupManager.h"

using namespace engine;

namespace {
// Returns 0 when there is no Button to listen to. The call takes the base type so that both
// classes can share this; each caller casts back to its own class.
EventToken Listen(MonoBehaviour* owner, void (*call)(MonoBehaviour*)) {
    auto* button = owner->GetComponent<Button>();
    if (!button) {
        Debug::LogError(std::string(owner->GetTypeInfo() ? owner->GetTypeInfo()->name : "popup button") + " on '" +
                        owner->gameObject()->name() + "' has no Button beside it");
        return 0;
    }
    Ref<MonoBehaviour> self(owner);
    return button->onClick().AddListener([self, call] {
        if (MonoBehaviour* b = self.get()) call(b);
    });
}
void Leave(MonoBehaviour* owner, EventToken token) {
    if (auto* button = owner->GetComponent<Button>()) button->onClick().RemoveListener(token);
}
}  // namespace

void PopupOpenButton::Reflect(TypeBuilder<PopupOpenButton>& t) {
    t.field("m_popup", &PopupOpenButton::m_popup).op("OpenPopup", &PopupOpenButton::OpenPopup);
}
ENGINE_REGISTER(PopupOpenButton);

void PopupOpenButton::Start() {
    m_popupManager = GetComponentInParent<PopupManager>(true);
    m_token = Listen(this, [](MonoBehaviour* b) { static_cast<PopupOpenButton*>(b)->OpenPopup(); });
}

void PopupOpenButton::OnDestroy() { Leave(this, m_token); }

void PopupOpenButton::OpenPopup() {
    // Unforced, so a click during an animation is dropped. The current top stays stacked
    // underneath and is reopened when this popup closes.
    if (PopupManager* m = m_popupManager.get()) m->OpenPopup(m_popup.get(), false, false);
    else Debug::LogError("PopupOpenButton on '" + gameObject()->name() + "' has no PopupManager above it");
}

void PopupCloseButton::Reflect(TypeBuilder<PopupCloseButton>& t) { t.op("Close", &PopupCloseButton::Close); }
ENGINE_REGISTER(PopupCloseButton);

void PopupCloseButton::Start() {
    m_popupManager = GetComponentInParent<PopupManager>(true);
    m_token = Listen(this, [](MonoBehaviour* b) { static_cast<PopupCloseButton*>(b)->Close(); });
}

void PopupCloseButton::OnDestroy() { Leave(this, m_token); }

void PopupCloseButton::Close() {
    // Closes whatever popup is on top, which need not be the one holding this button.
    if (PopupManager* m = m_popupManager.get()) m->CloseTopPopup();
    else Debug::LogError("PopupCloseButton on '" + gameObject()->name() + "' has no PopupManager above it");
}
