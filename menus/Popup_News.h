#pragma once
// The news popup of the overlay: one entry per title-news item fetched at start-up.
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "ui/Popup.h"

class Popup_News : public Popup {
    ENGINE_TYPE(Popup_News, Popup)
public:
    static void Reflect(engine::TypeBuilder<Popup_News>& t);
    // Base open; the first open lists the news and marks them all read.
    void Open() override;

private:
    engine::Ref<engine::GameObject> m_newsItemTemplate;
    engine::Ref<engine::Transform> m_parent;
    bool m_initialized = false;
};
