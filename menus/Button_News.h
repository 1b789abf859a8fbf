#pragma once
// The menu's news button with its unread badge, and one entry of the news popup.
#include "engine/Graphic.h"
#include "engine/Reflection.h"

namespace PlayFab {
struct TitleNewsItem;
}

class Button_News : public engine::MonoBehaviour {
    ENGINE_TYPE(Button_News, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<Button_News>& t);
    void Start() override;
    void OnPress();

private:
    engine::Ref<engine::GameObject> m_notification;
};

class UI_NewsItem : public engine::MonoBehaviour {
    ENGINE_TYPE(UI_NewsItem, engine::MonoBehaviour)
public:
    static void Reflect(engine::TypeBuilder<UI_NewsItem>& t);
    void Initialize(const PlayFab::TitleNewsItem& news);

private:
    engine::Ref<engine::Text> m_textTopic, m_textBody;
};
