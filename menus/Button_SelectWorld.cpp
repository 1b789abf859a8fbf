/*
 * Labels the button with a world and passes a press to the adventure page above it. A null world
 * keeps the old text, and without such a page the press does nothing.
 */
#include "menus/Button_SelectWorld.h"

#include "levels/World.h"
#include "menus/UI_MainMenu_Page_Adventure.h"

void Button_SelectWorld::Reflect(engine::TypeBuilder<Button_SelectWorld>& t) {
    t.field("m_worldNameText", &Button_SelectWorld::m_worldNameText).op("OnPress", &Button_SelectWorld::OnPress);
}
ENGINE_REGISTER(Button_SelectWorld);

void Button_SelectWorld::SetDisplayedWorld(World* world) {
    if (!world) return;
    if (engine::Text* t = m_worldNameText.get()) t->set_text(std::to_string(world->Index()) + ". " + world->Name());
}

void Button_SelectWorld::OnPress() {
    if (UI_MainMenu_Page_Adventure* page = GetComponentInParent<UI_MainMenu_Page_Adventure>(true)) page->OpenWorldSelection();
}
