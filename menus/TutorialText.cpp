/*
 * Gives a tutorial hint its text and shadow once in Awake, then recolours both on each Update from
 * the hero's distance to the hint. A separate trigger zone writes its own range into the hero's
 * detection component when the player's collider enters.
 */
#include "menus/TutorialText.h"

#include <algorithm>

#include "engine/Physics.h"
#include "foundation/Layers.h"
#include "foundation/Tags.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"

using namespace engine;

void TutorialText::Reflect(TypeBuilder<TutorialText>& t) {
    t.field("m_text", &TutorialText::m_text)
        .field("m_textMesh", &TutorialText::m_textMesh)
        .field("m_shadowMesh", &TutorialText::m_shadowMesh);
}
ENGINE_REGISTER(TutorialText);

float TutorialText::AlphaAtDistance(float distance) { return std::clamp(1.5f - 0.1f * distance, 0.f, 1.f); }

void TutorialText::Awake() {
    if (!m_textMesh) m_textMesh = GetComponent<Text>();
    // An empty m_text keeps the mesh's own text. This must come before CreateShadow, which copies
    // the text as it then stands.
    if (Text* text = m_textMesh.get(); text && !m_text.empty()) text->set_text(m_text);
    if (!m_shadowMesh) CreateShadow();
}

void TutorialText::CreateShadow() {
    Text* text = m_textMesh.get();
    if (!text) return;
    GameObject* shadow = GameObject::Create("ShadowText");
    // As a child of the text the shadow moves along with it, and the offset counts in the text's
    // local space.
    shadow->transform()->SetParent(text->transform(), false);
    shadow->transform()->set_localPosition(Vector3(0.f, -ShadowOffset, 0.f));
    Text* copy = shadow->AddComponent<Text>();
    copy->set_text(text->text());
    copy->set_fontSize(text->fontSize());
    copy->set_font(text->font());
    copy->set_color(Color(0.f, 0.f, 0.f, ShadowAlpha));
    m_shadowMesh = copy;
}

void TutorialText::Update() {
    const PlayerIngame* hero = PlayerIngame::Instance();
    Text* text = m_textMesh.get();
    // Without a hero the colours stay as last set.
    if (!hero || !text) return;
    const float alpha = AlphaAtDistance(glm::length(hero->transform()->position() - transform()->position()));
    text->set_color(Color(1.f, 1.f, 1.f, alpha));
    // The shadow fades in proportion: at 10 units its alpha is 0.3 * 0.5 = 0.15.
    if (Text* shadow = m_shadowMesh.get()) shadow->set_color(Color(0.f, 0.f, 0.f, ShadowAlpha * alpha));
}

void TutorialTrigger_AdjustPlayerRange::Reflect(TypeBuilder<TutorialTrigger_AdjustPlayerRange>& t) {
    t.field("m_range", &TutorialTrigger_AdjustPlayerRange::m_range);
}
ENGINE_REGISTER(TutorialTrigger_AdjustPlayerRange);

void TutorialTrigger_AdjustPlayerRange::Start() { gameObject()->set_layer(Layers::CollidePlayerOnlyIndex); }

void TutorialTrigger_AdjustPlayerRange::OnTriggerEnter(Collider* other) {
    if (!other || !other->CompareTag(Tags::Player)) return;
    PlayerIngame* hero = PlayerIngame::Instance();
    // A missing hero or detection component makes the entry a no-op.
    if (PlayerRangeDetection* detection = hero ? hero->Detection.get() : nullptr)
        detection->m_targetingRange_OpenWorld = m_range;
}
