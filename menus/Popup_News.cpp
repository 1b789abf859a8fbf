/*
 * Fills the popup with one entry per fetched news item on its first open and marks the news read
 * at that point. Later opens of the same object only run the base open.
 */
#include "menus/Popup_News.h"

#include "framework/backend/PFNews.h"
#include "menus/Button_News.h"

void Popup_News::Reflect(engine::TypeBuilder<Popup_News>& t) {
    t.field("m_newsItemTemplate", &Popup_News::m_newsItemTemplate).field("m_parent", &Popup_News::m_parent);
}
ENGINE_REGISTER(Popup_News);

void Popup_News::Open() {
    Popup::Open();
    // Without this guard each reopening would append the whole list again. News arriving after the
    // first open is therefore not added by this object.
    if (m_initialized) return;
    m_initialized = true;
    engine::GameObject* tmpl = m_newsItemTemplate.get();
    engine::Transform* parent = m_parent.get();
    if (tmpl && parent) {
        for (const PlayFab::TitleNewsItem& news : PlayFab::PFNews::News) {
            engine::GameObject* entry = engine::World::Instantiate(tmpl, parent, false);
            entry->transform()->set_localScale(engine::Vector3(1.f));
            if (UI_NewsItem* item = entry->GetComponent<UI_NewsItem>()) item->Initialize(news);
        }
    }
    PlayFab::PFNews::MarkAllRead();
}
