#pragma once
// The endless-mode world list, on the main menu's popup stack: a world's
// endless level for one energy.
#include "engine/GameObject.h"
#include "ui/Popup.h"

class World;

class Popup_InfiniteMode : public Popup {
    ENGINE_TYPE(Popup_InfiniteMode, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_InfiniteMode>& t);

    // One world tile per world of the catalogue; called once by the menu.
    void Initialize();
    void Open() override;
    void Close() override;
    void Play(World* world);
    void OnSuccess();
    void OnFail();

private:
    engine::Ref<engine::GameObject> m_templateInfiniteButton;
    engine::Ref<engine::Transform> m_buttonParent;
    engine::Ref<World> m_world;
};
