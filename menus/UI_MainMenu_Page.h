#pragma once
// Base of the five main-menu pages (store, hero, adventure, perks, village).
// The pager sets each page's index at its start; a page announces what its tab
// should show through SetState.
#include <string>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Graphic.h"
#include "engine/Reflection.h"

namespace engine {
class CanvasScaler;
class LayoutElement;
}  // namespace engine

class UI_MainMenu_Page : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_MainMenu_Page, engine::MonoBehaviour)
public:
    enum class STATE { Default = 0, PendingNew = 1, PendingUpgrade = 2, PendingSignificant = 3 };

    struct PageData {
        ENGINE_RECORD(PageData)
    public:
        std::string Name;
        engine::Ref<engine::Sprite> Icon;
        static void Reflect(engine::TypeBuilder<PageData>& t);
    };

    static void Reflect(engine::TypeBuilder<UI_MainMenu_Page>& t);

    // Raised when a page opens an in-page view and when that view closes.
    static engine::Event<> ContextMenuOpened;
    static engine::Event<> ContextMenuClosed;

    engine::Event<> OnStateUpdated;
    int Index = 0;
    STATE State = STATE::Default;

    // Sets the index and makes the page exactly one screen wide.
    void Initialize(int index);
    void SetState(STATE state);
    void OnContextMenuOpened();
    void OnContextMenuClosed();
    const PageData& Data() const { return m_pageData; }

    // Subscribe to the tab bar's page changes while switched on.
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnTabButtonPressed() {}

protected:
    PageData m_pageData;
    engine::Ref<engine::CanvasScaler> m_scaler;
    engine::Ref<engine::LayoutElement> m_layoutElement;

private:
    engine::EventToken m_tabToken = 0;
};
