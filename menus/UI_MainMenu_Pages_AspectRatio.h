#pragma once
// Receives the pager's pages; the pages size themselves to the screen.
#include <vector>

#include "engine/Reflection.h"

class UI_MainMenu_Page;

class UI_MainMenu_Pages_AspectRatio : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_Pages_AspectRatio, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Pages_AspectRatio>&) {}
    void SetPages(const std::vector<UI_MainMenu_Page*>& pages);

private:
    std::vector<engine::Ref<UI_MainMenu_Page>> m_pages;
};
