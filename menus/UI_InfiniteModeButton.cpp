/*
 * Fills an infinite mode button from one world and starts that world's run through the popup above
 * it. Initialize sets the picture, names, highscore and lock state together, and Play later relies
 * on the world, popup and unlock result it stored. Progress made afterwards shows only after
 * another Initialize.
 */
#include "menus/UI_InfiniteModeButton.h"

#include "economy/Progress.h"
#include "menus/Popup_InfiniteMode.h"
#include "ui/UIAnimations.h"

using namespace engine;

void UI_InfiniteModeButton::ImageOffset::Reflect(TypeBuilder<ImageOffset>& t) {
    t.field("World", &ImageOffset::World).field("Offset", &ImageOffset::Offset);
}
ENGINE_REGISTER(UI_InfiniteModeButton::ImageOffset);

void UI_InfiniteModeButton::Reflect(TypeBuilder<UI_InfiniteModeButton>& t) {
    t.field("m_worldImage", &UI_InfiniteModeButton::m_worldImage)
        .field("m_imageOffsets", &UI_InfiniteModeButton::m_imageOffsets)
        .field("m_textsWorldName", &UI_InfiniteModeButton::m_textsWorldName)
        .field("m_textHighscore", &UI_InfiniteModeButton::m_textHighscore)
        .field("m_contentLocked", &UI_InfiniteModeButton::m_contentLocked)
        .field("m_contentUnlocked", &UI_InfiniteModeButton::m_contentUnlocked)
        .op("Play", &UI_InfiniteModeButton::Play);
}
ENGINE_REGISTER(UI_InfiniteModeButton);

void UI_InfiniteModeButton::Initialize(::World* world) {
    m_popup = GetComponentInParent<Popup_InfiniteMode>(true);
    m_world = world;
    // A null world leaves the visuals and the stored unlock result untouched.
    if (!world) return;
    // A world without an entry in m_imageOffsets keeps 0; with several entries, the first match
    // counts.
    float offset = 0.f;
    for (const ImageOffset& o : m_imageOffsets)
        if (o.World == world->ID) {
            offset = o.Offset;
            break;
        }
    for (const Ref<Image>& r : m_worldImage)
        if (Image* image = r.get()) {
            uianim::SetSprite(image, world->BackgroundVisual);
            Vector3 p = image->transform()->localPosition();
            // Only the height is replaced, so each image keeps its own x and z, and repeated calls
            // do not add up.
            p.y = offset;
            image->transform()->set_localPosition(p);
        }
    // Infinite mode opens once the world has been completed.
    m_unlocked = Progress::IsWorldCompleted(world);
    if (GameObject* g = m_contentUnlocked.get()) g->SetActive(m_unlocked);
    if (GameObject* g = m_contentLocked.get()) g->SetActive(!m_unlocked);
    for (const Ref<Text>& r : m_textsWorldName)
        if (Text* t = r.get()) t->set_text(world->InfinityLevelName());
    if (Text* t = m_textHighscore.get()) t->set_text(std::to_string(world->InfinityHighscore()));
}

void UI_InfiniteModeButton::Play() {
    // Locked content may still pass a click on, so the stored result is tested here as well.
    if (!m_unlocked) return;
    if (Popup_InfiniteMode* popup = m_popup.get()) popup->Play(m_world.get());
}
