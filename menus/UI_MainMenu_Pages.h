#pragma once
// The main-menu pager: five full-screen pages side by side in one horizontal
// scroll view. A quick flick moves one page, a slow drag snaps to the page
// nearest the centre, the tab bar shows a page directly. The swipe flag is
// process state: set at every pager start, cleared while an in-page view or a
// menu-wide view is open.
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "hero/SwipeDirection.h"

class UI_MainMenu_Page;
class UI_MainMenu_Pages_ScrollView;
class UI_MainMenu_TabButtons;

class UI_MainMenu_Pages : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_Pages, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_MainMenu_Pages>& t);

    static inline bool m_swipeEnabled = true;

    engine::Ref<UI_MainMenu_Page> ActivePage;
    engine::Ref<UI_MainMenu_Pages_ScrollView> ScrollView;

    // Called by the scroll view when it starts, with the pages in hierarchy order.
    void Initialize(const std::vector<UI_MainMenu_Page*>& pages);
    void SetActivePage(UI_MainMenu_Page* page);
    // Shows m_pages[index]; an index outside the pages is refused.
    void SetActivePage(int index);
    void SetSwipingEnabled(bool enabled);
    // The menu's pager's SetSwipingEnabled; without a menu only the flag.
    static void SetMenuSwipingEnabled(bool enabled);
    const std::vector<engine::Ref<UI_MainMenu_Page>>& PageList() const { return m_pages; }
    UI_MainMenu_TabButtons* TabButtons() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnSwipe(SwipeDirection direction);
    void OnUp();

    engine::Ref<UI_MainMenu_TabButtons> m_tabButtons;
    std::vector<engine::Ref<UI_MainMenu_Page>> m_pages;
    engine::ScopedSubscription<SwipeDirection> m_swipe;
    engine::ScopedSubscription<> m_up;
};
