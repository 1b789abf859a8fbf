#pragma once
// The adventure page, the middle page of the main menu and the road into a
// run: the current world with its level list, the world carousel, the play
// button and the way to the endless mode. Showing a world makes it current
// with its next level, so the play button plays the last selection.
#include <vector>

#include "engine/Graphic.h"
#include "menus/UI_MainMenu_Page.h"

class World;
class PlayerMenu;
class UI_LevelList;
class UI_WorldSelection;
class Button_SelectWorld;

class UI_MainMenu_Page_Adventure : public UI_MainMenu_Page {
    ENGINE_TYPE(UI_MainMenu_Page_Adventure, UI_MainMenu_Page)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page_Adventure>& t);

    // The page of the loaded menu, or null.
    static UI_MainMenu_Page_Adventure* Instance() { return s_instance.get(); }

    engine::Ref<UI_LevelList> UI_QuestList;
    engine::Ref<UI_WorldSelection> WorldSelection;

    // Shows the world and makes it current with its next locked level.
    void InitializeWorld(World* world);
    void OpenWorldSelection();
    void CloseWorldSelection();
    void OpenInfiniteMenu();
    void CloseInfiniteMenu();
    void OnTabButtonPressed() override;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<engine::Ref<engine::Image>> m_backgroundImages;
    engine::Ref<engine::GameObject> m_buttonsNoChallengeMode, m_buttonsDefault, m_buttonsAllCompleted;
    std::vector<engine::Ref<Button_SelectWorld>> m_buttonsSelectWorld;
    engine::Ref<PlayerMenu> m_playerMenu;

    static inline engine::Ref<UI_MainMenu_Page_Adventure> s_instance;
};
