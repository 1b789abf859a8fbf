/*
 * Drives the hero's model: its clips, weapon visuals and feedback. Initialize picks the weapon
 * entry first, since that supplies the attack clip, then finds the attack system and enters Idle.
 * Later changes go through SetState, which plays the matching clip and tells the StateChanged
 * subscribers. Attacks take their target from the hero's range detection, and hit feedback skips
 * whatever camera, sound, haptics or effect is absent.
 */
#include "hero/PlayerCharacterIngame.h"
#include "engine/Physics.h"
#include "hero/Projectile.h"

#include "combat/Character.h"
#include "economy/Attributes.h"
#include "economy/Item.h"
#include "economy/PlayerGear.h"
#include "engine/GameObject.h"
#include "foundation/AudioManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/Haptics.h"
#include "foundation/Log.h"
#include "foundation/VFX.h"
#include "hero/Attack_Player.h"
#include "hero/IngameCamera.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"

namespace {
constexpr float kHitShakePower = 0.15f;
constexpr float kHitShakeTime = 0.4f;
}  // namespace

void PlayerCharacterIngame::ClipData::Reflect(engine::TypeBuilder<ClipData>& t) {
    t.field("Clip", &ClipData::Clip).field("Speed", &ClipData::Speed);
}
void PlayerCharacterIngame::VisualModel::Reflect(engine::TypeBuilder<VisualModel>& t) {
    t.field("Template", &VisualModel::Template).field("Parent", &VisualModel::Parent);
}
void PlayerCharacterIngame::WeaponSpecificParams::Reflect(engine::TypeBuilder<WeaponSpecificParams>& t) {
    t.field("Weapon", &WeaponSpecificParams::Weapon)
        .field("ClipAttack", &WeaponSpecificParams::ClipAttack)
        .field("ProjectileSpawnPos", &WeaponSpecificParams::ProjectileSpawnPos)
        .field("ShootVFXPos", &WeaponSpecificParams::ShootVFXPos)
        .field("Visuals", &WeaponSpecificParams::Visuals);
}
// ClipAttack is not listed because InitializeWeapon fills it from the chosen weapon entry.
void PlayerCharacterIngame::Animator::Reflect(engine::TypeBuilder<Animator>& t) {
    t.field("Animation", &Animator::Animation)
        .field("ClipIdle", &Animator::ClipIdle)
        .field("ClipMove", &Animator::ClipMove)
        .field("ClipDie", &Animator::ClipDie)
        .field("AttackParams", &Animator::AttackParams);
}
void PlayerCharacterIngame::Reflect(engine::TypeBuilder<PlayerCharacterIngame>& t) {
    t.field("m_animations", &PlayerCharacterIngame::m_animations)
        .field("m_pickableObjectPos", &PlayerCharacterIngame::m_pickableObjectPos)
        .field("m_collider", &PlayerCharacterIngame::m_collider)
        .field("m_receiveDamageVFX", &PlayerCharacterIngame::m_receiveDamageVFX);
}
ENGINE_REGISTER(PlayerCharacterIngame::ClipData);
ENGINE_REGISTER(PlayerCharacterIngame::VisualModel);
ENGINE_REGISTER(PlayerCharacterIngame::WeaponSpecificParams);
ENGINE_REGISTER(PlayerCharacterIngame::Animator);
ENGINE_REGISTER(PlayerCharacterIngame);

// With two entries, indices 0 and 1 give an entry while -1 and 2 give null. The sign test has to
// come before the cast, which would turn -1 into a huge number. The pointer aims into
// AttackParams, so it must not be kept across a change to that vector.
const PlayerCharacterIngame::WeaponSpecificParams* PlayerCharacterIngame::WeaponParams() const {
    if (m_weaponParamsIndex < 0 || static_cast<size_t>(m_weaponParamsIndex) >= m_animations.AttackParams.size())
        return nullptr;
    return &m_animations.AttackParams[static_cast<size_t>(m_weaponParamsIndex)];
}

void PlayerCharacterIngame::Initialize() {
    m_weaponParamsIndex = InitializeWeapon();
    m_attackSystem = GetComponentInChildren<Attack_Player>(true);
    SetState(STATE::Idle);
}

int PlayerCharacterIngame::InitializeWeapon() {
    const ItemGearWeapon* equipped = PlayerGear::EquippedWeapon.get();
    int found = -1;
    // The authored entry names the template's weapon; the equipped one may be the registry's copy of it.
    for (size_t i = 0; i < m_animations.AttackParams.size(); ++i) {
        const ItemGearWeapon* weapon = m_animations.AttackParams[i].Weapon.get();
        // There is no break, so a later match replaces an earlier one: matches at 0 and 2 give 2.
        // An unset weapon on either side never matches.
        if (equipped && weapon && (weapon == equipped || weapon->ID() == equipped->ID())) found = static_cast<int>(i);
    }
    if (found < 0) {
        Log::Print(Log::SOURCE::PlayerLogic, "WeaponSpecificParams is null!", Log::LOGTYPE::Error);
        return -1;
    }
    WeaponSpecificParams& params = m_animations.AttackParams[static_cast<size_t>(found)];
    // Copied out of the entry so that SetState can play the attack without looking up the weapon
    // index.
    m_animations.ClipAttack = params.ClipAttack;
    if (params.ClipAttack && m_animations.Animation) m_animations.Animation->AddClip(params.ClipAttack.get());
    // The new objects are not recorded, so a repeated call on the same model would add a second
    // set.
    for (const VisualModel& visual : params.Visuals) {
        if (!visual.Template) continue;
        engine::GameObject* g = engine::World::Instantiate(visual.Template.get(), visual.Parent.get());
        // The local transform is reset so that the visual sits exactly on its parent, whatever
        // placement the template had.
        g->transform()->set_localPosition(engine::Vector3(0.f));
        g->transform()->set_localRotation(engine::Quaternion(1, 0, 0, 0));
        g->transform()->set_localScale(engine::Vector3(1.f));
    }
    return found;
}

void PlayerCharacterIngame::PlayClip(engine::AnimationClip* clip, float speed) {
    engine::Animation* anim = m_animations.Animation.get();
    if (!anim || !clip) return;
    // Clips are found by name, so a clip is added before its first Play. Two different clips with
    // one name would share the first one added.
    if (!anim->GetClip(clip->name())) anim->AddClip(clip);
    // The speed goes to every state of the component, not just this clip's, so the latest PlayClip
    // call decides the speed of them all.
    for (engine::AnimationState* s : anim->states()) s->set_speed(speed);
    anim->Play(clip->name());
}

// Asking for the current state again still calls PlayClip but raises no event: Idle to Idle is
// silent, Idle to Move is announced.
void PlayerCharacterIngame::SetState(STATE state) {
    const STATE old = State;
    State = state;
    switch (state) {
        case STATE::Idle: PlayClip(m_animations.ClipIdle.Clip.get(), m_animations.ClipIdle.Speed); break;
        case STATE::Move: PlayClip(m_animations.ClipMove.Clip.get(), m_animations.ClipMove.Speed); break;
        case STATE::Die: PlayClip(m_animations.ClipDie.Clip.get(), m_animations.ClipDie.Speed); break;
        // AttackSpeed is read on entry, so a stat change during an attack waits until SetState is
        // next called with Attack.
        case STATE::Attack: PlayClip(m_animations.ClipAttack.get(), Attributes::AttackSpeed); break;
    }
    if (old != state) StateChanged.Invoke(this, StateChangedEventArgs{state});
}

// Feedback only; health is not touched here. PlayerIngame calls this once the dodge roll has
// failed, before it works out the damage.
void PlayerCharacterIngame::OnReceiveDamage() {
    if (IngameCamera* camera = IngameCamera::Instance()) camera->Shake(kHitShakePower, kHitShakeTime);
    if (AudioManager* audio = AudioManager::Instance())
        if (GenericSFX* sounds = GenericSFX::Instance()) audio->PlaySFX(sounds->PlayerGetHit, false);
    if (Haptics* haptics = Haptics::Instance()) haptics->DoHaptic(platform::HapticType::LightImpact);
    if (m_receiveDamageVFX) m_receiveDamageVFX->Play();
}

// Perform is called even when there is no target, so the attack system has to accept null.
void PlayerCharacterIngame::OnAttack() {
    PlayerIngame* hero = PlayerIngame::Instance();
    Character* target = hero && hero->Detection ? hero->Detection->NearestCharacter.get() : nullptr;
    if (m_attackSystem) m_attackSystem->Perform(target);
}

// Only the pair of the projectile's own collider and m_collider is exempted. If either is missing,
// nothing changes.
void PlayerCharacterIngame::OnProjectileSpawned(Projectile* projectile) {
    engine::Collider* own = m_collider.get();
    engine::Collider* shot = projectile ? projectile->GetComponent<engine::Collider>() : nullptr;
    if (own && shot) engine::Physics::IgnoreCollision(shot, own);
}
