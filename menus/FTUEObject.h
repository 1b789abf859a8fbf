#pragma once
// A tap target of the first-time guidance, known by its ID. When it starts it
// joins the click event of the button on its own object.
#include <string>

#include "engine/Event.h"
#include "engine/Selectable.h"
#include "engine/GameObject.h"
#include "engine/Reflection.h"

class FTUEObject : public engine::MonoBehaviour {
    ENGINE_TYPE(FTUEObject, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<FTUEObject>& t);
    std::string ID;

    void Start() override;
    void OnDestroy() override;
    // Reports the tap to the guidance manager.
    void OnClick();

private:
    engine::Ref<engine::Button> m_button;
    engine::EventToken m_clickToken = 0;
};
