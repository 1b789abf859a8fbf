#pragma once
// The button that names the current world and opens the world carousel.
#include "engine/Graphic.h"
#include "engine/Reflection.h"

class World;

class Button_SelectWorld : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_SelectWorld, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_SelectWorld>& t);
    // The text becomes the world's number, ". " and its name.
    void SetDisplayedWorld(World* world);
    void OnPress();

private:
    engine::Ref<engine::Text> m_worldNameText;
};
