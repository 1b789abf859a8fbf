/*
 * Runs the hero through a level: set-up, movement, targeting, damage, death and revival.
 * Initialize creates the movement controller and the model, and the model then handles states,
 * clips and attacks. Stop starts a routine that switches between Idle and Attack as the detected
 * target changes. Two timers advanced in Update decide when a hit may count.
 */
#include "hero/PlayerIngame.h"

#include "combat/Character.h"
#include "economy/Attributes.h"
#include "economy/XPLevels.h"
#include "foundation/Initializer.h"
#include "hero/SkillManager.h"
#include "hero/Skill_Confidence.h"
#include "hero/Skill_ConfidenceHealer.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/AudioManager.h"
#include "foundation/GameManager.h"
#include "foundation/GenericSFX.h"
#include "foundation/Haptics.h"
#include "foundation/RandomUtils.h"
#include "foundation/SFX.h"
#include "foundation/SaveLevelInProgress.h"
#include "hero/PlayerCharacterIngame.h"
#include "hero/PlayerCharacterLibrary.h"
#include "hero/PlayerCharacterMaster.h"
#include "hero/PlayerIngameMovement.h"
#include "hero/PlayerRangeDetection.h"
#include "hero/SkillManager.h"
#include "ui/UI_HealthBarManager.h"

using engine::RigidbodyConstraints;
using STATE = PlayerCharacterIngame::STATE;

void PlayerIngame::Reflect(engine::TypeBuilder<PlayerIngame>& t) {
    t.field("m_contentParent", &PlayerIngame::m_contentParent)
        .field("m_cameraLookAtNodeDefault", &PlayerIngame::m_cameraLookAtNodeDefault)
        .field("m_cameraLookAtBattleArena", &PlayerIngame::m_cameraLookAtBattleArena)
        .field("m_walkSFX", &PlayerIngame::m_walkSFX);
}
ENGINE_REGISTER(PlayerIngame);

// Turns true once InstantiateCharacter has set the model; until then Update does nothing.
bool PlayerIngame::PlayerInitialized() {
    const PlayerIngame* hero = Instance();
    return hero && hero->CharacterController;
}

engine::Transform* PlayerIngame::Carrynode() const {
    return CharacterController ? CharacterController->m_pickableObjectPos.get() : nullptr;
}

void PlayerIngame::Awake() {
    Destroyable::Awake();
    s_instance = this;
    Detection = GetComponent<PlayerRangeDetection>();
    RB = GetComponent<engine::Rigidbody>();
}

void PlayerIngame::OnEnable() {
    m_levelUp = engine::ScopedSubscription<>(XPLevels::_OnLevelUp, [this] { OnLevelUp(); });
}

void PlayerIngame::OnDisable() { m_levelUp.Reset(); }

void PlayerIngame::OnDestroy() {
    // Cleared only if it still names this hero, so destroying an old hero does not unregister one
    // that woke after it.
    if (s_instance.get() == this) s_instance = nullptr;
}

void PlayerIngame::Initialize() {
    Destroyable::Initialize(::Team::Ally, 0.f);
    // An existing controller is kept, so a repeated Initialize does not add a second one.
    if (!m_movementController) {
        if (Initializer::DebugFreeMovement) m_movementController = gameObject()->AddComponent<PlayerIngameMovementWASD>();
        else m_movementController = gameObject()->AddComponent<PlayerIngameMovementDefault>();
    }
    InstantiateCharacter();
    // With a saved level in progress the health values are left alone here; otherwise the hero
    // starts full.
    if (!Save::LevelInProgress::SaveData) Health = MaxHealth = Attributes::MaxHP;
    if (UI_HealthBarManager* bars = UI_HealthBarManager::Instance()) bars->OnDestroyableBecameActive(this);
    OnMaxHealthChanged();
}

void PlayerIngame::InstantiateCharacter() {
    PlayerCharacterMaster* master = PlayerCharacterLibrary::GetCurrentCharacter();
    // Without a hero or level model CharacterController is not set here.
    if (!master || !master->CharacterIngameTemplate) return;
    engine::Transform* parent = m_contentParent ? m_contentParent.get() : transform();
    engine::GameObject* model = engine::World::Instantiate(master->CharacterIngameTemplate.get(), parent);
    CharacterController = model->GetComponent<PlayerCharacterIngame>();
    // A component added here has no authored clips or weapon entries, so states still change but
    // nothing is played.
    if (!CharacterController) CharacterController = model->AddComponent<PlayerCharacterIngame>();
    // Starts the grace period, during which ReceiveDamage ignores hits.
    m_reviveTimer = 0.f;
    CharacterController->Initialize();
    if (SkillManager* skills = SkillManager::Instance())
        for (const auto& skill : master->PresetSkills)
            if (skill) skills->AddSkill(skill.get());
}

void PlayerIngame::Update() {
    if (!Alive || !PlayerInitialized()) return;
    // Both timers stand still while the hero is dead or has no model.
    m_reviveTimer += engine::Time::deltaTime();
    m_damageTimer += engine::Time::deltaTime();
    // Detection comes first so that FaceTarget turns towards this frame's nearest character.
    if (Detection) Detection->DetectEnemies();
    FaceTarget();
}

void PlayerIngame::FixedUpdate() {
    // Unlike Update, this runs for a dead hero too.
    if (m_movementController) m_movementController->MyFixedUpdate();
}

void PlayerIngame::FaceTarget() {
    if (!CharacterController || CharacterController->State != STATE::Attack || !Detection) return;
    const Character* target = Detection->NearestCharacter.get();
    if (!target) return;
    engine::Vector3 dir = target->transform()->position() - CharacterController->transform()->position();
    // Dropping the height keeps the hero upright: an offset of (3, 2, 4) becomes (3, 0, 4), length
    // 5, direction (0.6, 0, 0.8). A target straight above or below leaves length 0, which cannot
    // be normalized, so the rotation stays.
    dir.y = 0.f;
    if (glm::length(dir) > 0.f) transform()->set_rotation(engine::Quat::LookRotation(glm::normalize(dir)));
}

void PlayerIngame::Move(engine::Vector2 input) {
    // A dead hero starts no footsteps.
    if (!Alive) return;
    // Started only when silent, so repeated Move calls do not restart the sound.
    if (m_walkSFX && !m_walkSFX->playing()) m_walkSFX->Play();
    if (m_movementController) m_movementController->Move(input);
}

void PlayerIngame::Stop() {
    // Placed before the Alive test so that a dead hero's footsteps stop as well.
    if (m_walkSFX) m_walkSFX->Stop();
    if (!Alive) return;
    // Height stays free so the hero can still fall, and so does turning about the vertical axis.
    if (RB)
        RB->set_constraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                            RigidbodyConstraints::FreezeRotationX | RigidbodyConstraints::FreezeRotationZ);
    if (CharacterController) CharacterController->SetState(STATE::Idle);
    // The previous routine is stopped first so that only one checks the state at a time.
    StopStateDetection();
    m_stateDetectionSequence = StartRoutine(StateDetection());
}

void PlayerIngame::StopStateDetection() {
    if (m_stateDetectionSequence) StopRoutine(m_stateDetectionSequence);
    m_stateDetectionSequence = {};
}

void PlayerIngame::CheckState() {
    if (!CharacterController) return;
    const Character* target = Detection ? Detection->NearestCharacter.get() : nullptr;
    // A missing, dead or untargetable character means Idle. SetState(Attack) is skipped while
    // already attacking, so the attack clip is not requested again each frame.
    if (!target || !target->Alive || !target->Targetable) CharacterController->SetState(STATE::Idle);
    else if (CharacterController->State != STATE::Attack) CharacterController->SetState(STATE::Attack);
}

engine::Routine PlayerIngame::StateDetection() {
    if (m_walkSFX) m_walkSFX->Stop();
    while (Alive) {
        CheckState();
        co_await engine::NextFrame{};
    }
    // The routine has run out because the hero died; clearing the handle keeps StopStateDetection
    // from stopping a finished routine.
    m_stateDetectionSequence = {};
}

void PlayerIngame::Attack() {
    if (CharacterController) CharacterController->OnAttack();
}

void PlayerIngame::OnLevelUp() {
    // Asks for a tenth of the maximum, and Heal adds its bonuses on top: 500 gives 50 before
    // bonuses.
    Heal(MaxHealth * 0.1f);
    if (Haptics* haptics = Haptics::Instance()) haptics->DoHaptic(platform::HapticType::Success);
}

void PlayerIngame::ReceiveDamage(const AttackData& aData, bool forceDamage) {
    // forceDamage overrides only the hit cooldown; death and the grace period still block the hit.
    if (!Alive || m_reviveTimer < kReviveGrace || (m_damageTimer < kHitCooldown && !forceDamage)) return;
    // Reset before the dodge roll, so a dodged hit starts the cooldown too.
    m_damageTimer = 0.f;
    // Dodge is a percentage: at 25, rolls below 0.25 avoid the hit.
    if (RandomUtils::Range(0.f, 1.f) < Attributes::Dodge / 100.f) {
        OnDodged();
        return;
    }
    if (CharacterController) CharacterController->OnReceiveDamage();
    // The hero's own copy: the sender may reuse its packet for other receivers.
    AttackData data = aData.Clone();
    // The reductions multiply rather than add. A melee hit of 100 with 20 general and 50 melee
    // resistance goes to 80, then 40. The source type is tested bit by bit, so a hit marked both
    // melee and ranged gets both reductions.
    data.Damage -= data.Damage * Attributes::DamageResistance / 100.f;
    const int source = static_cast<int>(data.DamageSourceType);
    if (source & static_cast<int>(::DamageSourceType::Melee)) data.Damage -= data.Damage * Attributes::MeleeResistance / 100.f;
    if (source & static_cast<int>(::DamageSourceType::Ranged)) data.Damage -= data.Damage * Attributes::RangeResistance / 100.f;
    // Above the guard threshold a killing blow is cut to leave a small random rest: if 400 health
    // is above it and the roll is 12, damage becomes 388 and 12 remains.
    if (Health > kLethalGuardHealth && Health - data.Damage <= 0.f) data.Damage = Health - static_cast<float>(RandomUtils::Range(1, 30));
    // Tested after the guard, so an immortal hero still takes a hit the guard has reduced, while
    // one that would still kill is dropped whole.
    if (Attributes::IsImmortal && data.Damage >= Health) return;
    Destroyable::ReceiveDamage(data, false);
}

void PlayerIngame::Heal(float health) {
    // Each owned copy of either skill adds its bonus in percent. All bonuses apply to the base
    // amount: 50 with a HealBoost of 20 and skills worth 10 gives 50 + 10 + 5 = 65.
    const float skills = Skill_Confidence::HealthBonus * static_cast<float>(SkillManager::GetPlayerSkillCount<Skill_Confidence>()) +
                         Skill_ConfidenceHealer::HealthBonus *
                             static_cast<float>(SkillManager::GetPlayerSkillCount<Skill_ConfidenceHealer>());
    Destroyable::Heal(health + health * Attributes::HealBoost / 100.f + health * skills / 100.f);
}

void PlayerIngame::OnDeath() {
    Destroyable::OnDeath();
    if (m_walkSFX) m_walkSFX->Stop();
    if (AudioManager* audio = AudioManager::Instance())
        if (GenericSFX* sounds = GenericSFX::Instance()) audio->PlaySFX(sounds->PlayerDeath, true);
    if (Haptics* haptics = Haptics::Instance()) haptics->DoHaptic(platform::HapticType::Failure);
    // The Die state is set before GameManager hears of the death.
    if (CharacterController) CharacterController->SetState(STATE::Die);
    if (GameManager* game = GameManager::Instance()) game->OnPlayerDeath();
    if (UI_HealthBarManager* bars = UI_HealthBarManager::Instance()) bars->OnDestroyableBecameInactive(this);
}

void PlayerIngame::OnRevive() {
    Destroyable::OnRevive();
    if (UI_HealthBarManager* bars = UI_HealthBarManager::Instance()) bars->OnDestroyableBecameActive(this);
    if (CharacterController) CharacterController->OnRevive();
    // Gives the revived hero a new grace period against hits.
    m_reviveTimer = 0.f;
}

void PlayerIngame::OnProjectileSpawned(Projectile* projectile) {
    if (PlayerCharacterIngame* model = CharacterController.get()) model->OnProjectileSpawned(projectile);
}
