/*
 * Prepares a hero's menu model in one of two ways. InitializeCurrent dresses it with the visuals
 * of the equipped weapon and plays that weapon's idle clip, while InitializeHeroSelection leaves
 * the visuals alone and plays the selection idle. Both put the whole hierarchy on the UI layer,
 * and both play clips by name through the animation component.
 */
#include "hero/PlayerCharacterMenu.h"

#include <functional>

#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/Layers.h"
#include "foundation/Log.h"

engine::GameObject* PlayerCharacterMenu::VisualModel::Create() const {
    const engine::GameObject* original = Template.get();
    engine::Transform* parent = Parent.get();
    // An entry lacking a template or parent gives null, and InitializeCurrent then leaves it out
    // of m_visualObjects.
    if (!original || !parent) return nullptr;
    engine::GameObject* g = engine::World::Instantiate(original, parent, false);
    if (!g) return nullptr;
    engine::Transform* t = g->transform();
    t->set_localPosition(engine::Vector3(0.f));
    t->set_localRotation(engine::Quaternion(1, 0, 0, 0));
    t->set_localScale(engine::Vector3(1.f));
    return g;
}

const PlayerCharacterMenu::Animator::WeaponSpecificParams* PlayerCharacterMenu::Animator::InitializeWeapon() const {
    const ItemGearWeapon* equipped = PlayerGear::EquippedWeapon.get();
    const WeaponSpecificParams* found = nullptr;
    // As in the level model: the equipped weapon may be the registry's copy of the authored one.
    for (const auto& entry : AttackParams) {
        const ItemGearWeapon* weapon = entry.Weapon.get();
        // The search runs on after a match, so of two entries for the same weapon the later one
        // wins.
        if (equipped && weapon && (weapon == equipped || weapon->ID() == equipped->ID())) found = &entry;
    }
    // Points into AttackParams, so it is valid only while that vector stays unchanged.
    return found;
}

void PlayerCharacterMenu::Animator::PlayAnimation(engine::AnimationClip* clip) {
    if (engine::Animation* a = Animation.get(); a && clip) a->Play(clip->name());
}

void PlayerCharacterMenu::Animator::AddClip(engine::AnimationClip* clip) {
    // Registered under the clip's own name, the same key PlayAnimation passes to Play.
    if (engine::Animation* a = Animation.get(); a && clip) a->AddClip(clip, clip->name());
}

void PlayerCharacterMenu::InitializeCurrent() {
    if (const Animator::WeaponSpecificParams* params = m_animations.InitializeWeapon()) {
        // The old visuals are removed only once an entry was found, so without a match the model
        // keeps what it wears. References whose object is already gone are passed over.
        for (const auto& v : m_visualObjects)
            if (engine::GameObject* g = v.get()) engine::World::Destroy(g);
        m_visualObjects.clear();
        for (const VisualModel& visual : params->Visuals)
            if (engine::GameObject* g = visual.Create()) m_visualObjects.emplace_back(g);
        // Replaces the authored default. If the entry has no idle clip, the default becomes null
        // and no clip is started below.
        m_animations.ClipIdleDefault = params->ClipIdle;
        m_animations.AddClip(m_animations.ClipIdleDefault.get());
    } else {
        Log::Print(Log::SOURCE::PlayerLogic, "WeaponSpecificParams is null!", Log::LOGTYPE::Error);
    }
    // Comes after the visuals are created so that copies parented inside this model get the layer
    // too.
    SetLayers();
    // Without a matching entry this asks for the previous default clip, which was not added in
    // this call.
    m_animations.PlayAnimation(m_animations.ClipIdleDefault.get());
}

void PlayerCharacterMenu::InitializeHeroSelection() {
    SetLayers();
    m_animations.AddClip(m_animations.ClipIdleHeroSelection.get());
    m_animations.PlayAnimation(m_animations.ClipIdleHeroSelection.get());
}

void PlayerCharacterMenu::SetLayers() {
    const int layer = engine::LayerMask::NameToLayer("UI");
    // A negative index means the layer name is unknown, and the objects then keep their layers.
    if (layer < 0) return;
    // A std::function is used because the lambda has to call itself by name. Capturing by
    // reference is fine since it runs only inside this method. The walk starts at the model's root
    // and handles a parent before its children.
    std::function<void(engine::Transform*)> visit = [&](engine::Transform* t) {
        t->gameObject()->set_layer(layer);
        for (engine::Transform* child : t->children()) visit(child);
    };
    visit(transform());
}

void PlayerCharacterMenu::VisualModel::Reflect(engine::TypeBuilder<VisualModel>& t) {
    t.field("Template", &VisualModel::Template).field("Parent", &VisualModel::Parent);
}
void PlayerCharacterMenu::Animator::WeaponSpecificParams::Reflect(engine::TypeBuilder<WeaponSpecificParams>& t) {
    t.field("Weapon", &WeaponSpecificParams::Weapon)
        .field("ClipIdle", &WeaponSpecificParams::ClipIdle)
        .field("Visuals", &WeaponSpecificParams::Visuals);
}
void PlayerCharacterMenu::Animator::Reflect(engine::TypeBuilder<Animator>& t) {
    t.field("ClipIdleDefault", &Animator::ClipIdleDefault)
        .field("Animation", &Animator::Animation)
        .field("ClipIdleHeroSelection", &Animator::ClipIdleHeroSelection)
        .field("AttackParams", &Animator::AttackParams);
}
// The created visuals are left out because InitializeCurrent builds them at run time.
void PlayerCharacterMenu::Reflect(engine::TypeBuilder<PlayerCharacterMenu>& t) {
    t.field("m_animations", &PlayerCharacterMenu::m_animations);
}

ENGINE_REGISTER(PlayerCharacterMenu::VisualModel);
ENGINE_REGISTER(PlayerCharacterMenu::Animator::WeaponSpecificParams);
ENGINE_REGISTER(PlayerCharacterMenu::Animator);
ENGINE_REGISTER(PlayerCharacterMenu);
