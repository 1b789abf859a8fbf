/*
 * Links a button's click to the guidance: Start subscribes, OnClick hands this object to the
 * manager, which decides whether the tap counts, and OnDestroy unsubscribes.
 */
#include "menus/FTUEObject.h"

#include "engine/Selectable.h"
#include "menus/FTUEManager.h"

void FTUEObject::Reflect(engine::TypeBuilder<FTUEObject>& t) {
    t.field("ID", &FTUEObject::ID).op("OnClick", &FTUEObject::OnClick);
}
ENGINE_REGISTER(FTUEObject);

void FTUEObject::Start() {
    m_button = GetComponent<engine::Button>();
    // Without a button on the same object no listener is added, and OnClick has to be called some
    // other way.
    if (engine::Button* b = m_button.get()) {
        engine::Ref<FTUEObject> self(this);
        m_clickToken = b->onClick().AddListener([self] {
            if (FTUEObject* o = self.get()) o->OnClick();
        });
    }
}

void FTUEObject::OnDestroy() {
    // The button may already be gone at this point, and the token is 0 if Start never subscribed.
    if (engine::Button* b = m_button.get(); b && m_clickToken) b->onClick().RemoveListener(m_clickToken);
    m_clickToken = 0;
}

void FTUEObject::OnClick() {
    if (FTUEManager* m = FTUEManager::Instance()) m->OnFTUEObjectClicked(this);
}
