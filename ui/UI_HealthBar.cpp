/*
 * Keeps a bar in step with one actor. Initialize binds the actor, subscribes to its events and
 * sets the first look; the handlers then copy health into the slider and text and pass damage,
 * heals and dodges on to the damage numbers, while Update moves the bar and hides it by distance.
 * Every release runs through Initialize(nullptr), whether it comes from death, zero health, a
 * vanished actor or the pool's owner, and an empty m_destroyable is what marks the bar as free to
 * take.
 */
#include "ui/UI_HealthBar.h"

#include <cmath>

#include "combat/Destroyable.h"
#include "combat/DestroyableHealthBarParams.h"
#include "engine/TextFormat.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "ui/IngameProjection.h"
#include "ui/UIAnimations.h"
#include "ui/UI_DamageIndicatorManager.h"
#include "ui/UI_HealthBarManager.h"

using namespace engine;

void UI_HealthBar::Reflect(TypeBuilder<UI_HealthBar>& t) {
    t.field("m_text", &UI_HealthBar::m_text)
        .field("m_stripes", &UI_HealthBar::m_stripes)
        .field("m_colorAlly", &UI_HealthBar::m_colorAlly)
        .field("m_colorEnemy", &UI_HealthBar::m_colorEnemy)
        .field("m_fillImage", &UI_HealthBar::m_fillImage)
        .field("m_animator", &UI_HealthBar::m_animator)
        .field("m_clipHit", &UI_HealthBar::m_clipHit);
}
ENGINE_REGISTER(UI_HealthBar);

::Destroyable* UI_HealthBar::Destroyable() const { return m_destroyable.get(); }

GameObject* UI_HealthBar::Visual() const {
    const Animation* a = m_animator.get();
    return a ? a->gameObject() : nullptr;
}

void UI_HealthBar::SetVisible(bool visible) {
    if (GameObject* v = Visual()) v->SetActive(visible);
}

void UI_HealthBar::Awake() { m_slider = GetComponentInChildren<engine::Slider>(true); }

void UI_HealthBar::OnDestroy() { RemoveCallbacks(); }

// Serves as both bind and release: null or an actor that is no longer alive takes the release
// branch, which does nothing on a bar already released.
void UI_HealthBar::Initialize(::Destroyable* d) {
    if (!IsAlive(d)) {
        if (!m_initialized) return;
        m_initialized = false;
        SetVisible(false);
        // Must run before m_destroyable is cleared, because the unsubscribing reaches the events
        // through it.
        RemoveCallbacks();
        m_destroyable = nullptr;
        return;
    }
    // Let go of the previous actor first; its tokens are about to be overwritten and could not be
    // unsubscribed afterwards.
    if (m_initialized) Initialize(nullptr);
    m_destroyable = d;
    m_initialized = true;
    // Each handler checks that it still belongs to the actor it was bound to.
    Ref<UI_HealthBar> self(this);
    Ref<::Destroyable> bound(d);
    // Yields null once the bar is gone, released or bound to another actor, so a late event from
    // the old one cannot change what the bar now shows.
    auto mine = [self, bound]() -> UI_HealthBar* {
        UI_HealthBar* bar = self.get();
        return bar && bound && bar->m_destroyable.get() == bound.get() ? bar : nullptr;
    };
    m_damageToken = d->DamageReceived.Subscribe([mine](const AttackData& a) {
        if (UI_HealthBar* bar = mine()) bar->OnDamageReceived(a);
    });
    m_diedToken = d->Died.Subscribe([mine](::Destroyable* who) {
        if (UI_HealthBar* bar = mine()) bar->OnDied(who);
    });
    m_healedToken = d->Healed.Subscribe([mine](float amount) {
        if (UI_HealthBar* bar = mine()) bar->OnHealed(amount);
    });
    m_maxHealthToken = d->MaxHealthChanged.Subscribe([mine] {
        if (UI_HealthBar* bar = mine()) bar->OnMaxHealthChanged();
    });
    m_dodgedToken = d->Dodged.Subscribe([mine] {
        if (UI_HealthBar* bar = mine()) bar->OnDodged();
    });

    if (engine::Slider* s = m_slider.get()) s->set_maxValue(d->MaxHealth);
    SetHealth(d->Health);
    Color fill = m_colorAlly;
    // Enemies hide the number; any other team shows it and takes the ally colour. The number is
    // switched both ways, since a reused bar may come from the other side.
    if (d->Team == ::Team::Enemy) {
        if (GameObject* stripes = m_stripes.get()) stripes->SetActive(false);
        if (Text* text = m_text.get()) text->gameObject()->SetActive(false);
        fill = m_colorEnemy;
    } else if (Text* text = m_text.get()) {
        text->gameObject()->SetActive(true);
    }
    if (Image* image = m_fillImage.get()) image->set_color(fill);
    // An actor without settings still binds, but its bar stays hidden.
    const DestroyableHealthBarParams* params = d->HealthBarParams.get();
    SetVisible(params && params->ShowHealthBar);
    UpdatePosition();
}

void UI_HealthBar::RemoveCallbacks() {
    if (::Destroyable* d = m_destroyable.get()) {
        d->DamageReceived.Unsubscribe(m_damageToken);
        d->Died.Unsubscribe(m_diedToken);
        d->Healed.Unsubscribe(m_healedToken);
        d->MaxHealthChanged.Unsubscribe(m_maxHealthToken);
        d->Dodged.Unsubscribe(m_dodgedToken);
    }
    m_damageToken = m_diedToken = m_healedToken = m_maxHealthToken = m_dodgedToken = 0;
}

// Rounding up keeps a sliver of health readable: 0.3 shows as 1, and 41.2 as 42.
void UI_HealthBar::SetHealth(float value) {
    const float v = std::ceil(value);
    if (engine::Slider* s = m_slider.get()) s->set_value(v);
    if (Text* text = m_text.get()) text->set_text(NumberFormat::N(v, 0));
}

void UI_HealthBar::UpdatePosition() {
    ::Destroyable* actor = m_destroyable.get();
    if (!actor) return;
    const float d = std::max(m_distToPlayer, 0.f);
    float offset = 0.f;
    switch (GameManager::SceneMode()) {
        case GameManager::SCENEMODE::Quest: offset = 0.f; break;
        case GameManager::SCENEMODE::Battle: offset = kBattleOffset; break;
        // The bar sinks as the actor gets farther away: at distance 0, which also stands for
        // actors behind the hero, the offset is 5 * -0.03 = -0.15, and at 10 it is 15 * -0.03 =
        // -0.45.
        default: offset = (d + kOpenOffsetBase) * kOpenOffsetPerUnit; break;
    }
    if (const DestroyableHealthBarParams* params = actor->HealthBarParams.get()) offset += params->HealthBarHeightOffset;
    UI_HealthBarManager* manager = UI_HealthBarManager::Instance();
    if (!manager) return;
    const Vector3 world = actor->transform()->position() + Vector3(0.f, offset, 0.f);
    if (auto local = ingameui::WorldToLocal(world, manager->Parent())) transform()->set_localPosition(*local);
}

void UI_HealthBar::Update() {
    ::Destroyable* actor = m_destroyable.get();
    // Catches an actor that vanished without a Died event; for a bar already free the call returns
    // at once.
    if (!actor) {
        Initialize(nullptr);
        return;
    }
    UpdatePosition();
    const DestroyableHealthBarParams* params = actor->HealthBarParams.get();
    // These bars skip the distance test, so their visibility stays as Initialize set it and the
    // last distance remains in use for the height.
    if (params && params->ShowHealthBarAlways) return;
    if (const PlayerIngame* hero = PlayerIngame::Instance())
        m_distToPlayer = actor->transform()->position().z - hero->transform()->position().z;
    Cull();
}

void UI_HealthBar::Cull() {
    const ::Destroyable* actor = m_destroyable.get();
    if (!actor) return;
    const DestroyableHealthBarParams* params = actor->HealthBarParams.get();
    if (!params || !params->ShowHealthBar || !actor->gameObject()->activeInHierarchy()) return;
    // The distance is signed along z, so the limit cuts off actors ahead only: 14.9 shows, 15
    // hides, and -30 still shows while the actor is targetable.
    SetVisible(m_distToPlayer < kCullDistance && actor->Targetable);
}

void UI_HealthBar::OnDamageReceived(const AttackData& aData) {
    ::Destroyable* actor = m_destroyable.get();
    if (!actor) return;
    uianim::Play(m_animator.get(), m_clipHit.get());
    if (engine::Slider* s = m_slider.get()) s->set_maxValue(actor->MaxHealth);
    SetHealth(actor->Health);
    if (UI_DamageIndicatorManager* numbers = UI_DamageIndicatorManager::Instance()) numbers->OnDamageReceived(aData, this);
    // Released last, so the bar is still bound while the damage numbers receive it.
    if (actor->Health <= 0.f) Initialize(nullptr);
}

void UI_HealthBar::OnHealed(float amount) {
    ::Destroyable* actor = m_destroyable.get();
    if (!actor) return;
    SetHealth(actor->Health);
    if (UI_DamageIndicatorManager* numbers = UI_DamageIndicatorManager::Instance()) numbers->OnHealthReceived(amount, this);
}

void UI_HealthBar::OnMaxHealthChanged() {
    ::Destroyable* actor = m_destroyable.get();
    if (!actor) return;
    if (engine::Slider* s = m_slider.get()) s->set_maxValue(actor->MaxHealth);
    SetHealth(actor->Health);
}

void UI_HealthBar::OnDodged() {
    if (!m_destroyable) return;
    if (UI_DamageIndicatorManager* numbers = UI_DamageIndicatorManager::Instance()) numbers->OnDodged(this);
}

void UI_HealthBar::OnDied(::Destroyable*) {
    if (!m_destroyable) return;
    RemoveCallbacks();
    Initialize(nullptr);
}
