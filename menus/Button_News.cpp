/*
 * Shows the unread badge when the button starts, opens the news overlay on a press and fills
 * single news entries with their topic and body.
 */
#include "menus/Button_News.h"

#include "framework/backend/PFNews.h"
#include "ui/UI_Generic.h"

using namespace engine;

void Button_News::Reflect(TypeBuilder<Button_News>& t) {
    t.field("m_notification", &Button_News::m_notification).op("OnPress", &Button_News::OnPress);
}
ENGINE_REGISTER(Button_News);

void Button_News::Start() {
    // Without any news the badge keeps the state it was authored with.
    if (PlayFab::PFNews::News.empty()) return;
    if (GameObject* badge = m_notification.get()) badge->SetActive(PlayFab::PFNews::UnreadNewsAvailable());
}

void Button_News::OnPress() {
    if (UI_Generic* overlay = UI_Generic::Instance()) overlay->OnOpenNews();
    // The badge goes away on a press even when no overlay exists.
    if (GameObject* badge = m_notification.get()) badge->SetActive(false);
}

void UI_NewsItem::Reflect(TypeBuilder<UI_NewsItem>& t) {
    t.field("m_textTopic", &UI_NewsItem::m_textTopic).field("m_textBody", &UI_NewsItem::m_textBody);
}
ENGINE_REGISTER(UI_NewsItem);

void UI_NewsItem::Initialize(const PlayFab::TitleNewsItem& news) {
    if (Text* t = m_textTopic.get()) t->set_text(news.Title);
    if (Text* t = m_textBody.get()) t->set_text(news.Body);
}
