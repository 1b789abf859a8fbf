#pragma once
// One world's tile in the endless-mode popup: the world's picture, its
// endless level's name and high score; playable once the world is completed.
#include <vector>

#include "engine/Graphic.h"
#include "engine/Reflection.h"
#include "levels/World.h"

class Popup_InfiniteMode;

class UI_InfiniteModeButton : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_InfiniteModeButton, engine::MonoBehaviour)
public:
    struct ImageOffset {
        ENGINE_RECORD(ImageOffset)
    public:
        ::World::IDENTIFIER World = ::World::IDENTIFIER::Forest;
        float Offset = 0.f;
        static void Reflect(engine::TypeBuilder<ImageOffset>& t);
    };

    static void Reflect(engine::TypeBuilder<UI_InfiniteModeButton>& t);

    void Initialize(::World* world);
    void Play();
    bool Unlocked() const { return m_unlocked; }
    ::World* DisplayedWorld() const { return m_world.get(); }

private:
    engine::Ref<::World> m_world;
    std::vector<engine::Ref<engine::Image>> m_worldImage;
    std::vector<ImageOffset> m_imageOffsets;
    std::vector<engine::Ref<engine::Text>> m_textsWorldName;
    engine::Ref<engine::Text> m_textHighscore;
    engine::Ref<engine::GameObject> m_contentLocked, m_contentUnlocked;
    bool m_unlocked = false;
    engine::Ref<Popup_InfiniteMode> m_popup;
};
