/*
 * Moves the level camera in two layers: a pivot object chases the hero, or a point between hero
 * and target, while the camera eases its local position, tilt, field of view and world bend toward
 * CurrentParams. Awake picks the open-world framing, Initialize builds the pivot and unlocks
 * Update, and SetMode can swap the framing, which Update then approaches over several frames.
 * Shake adds random offsets to the same local position, and Update's easing pulls them back.
 */
#include "hero/IngameCamera.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/CurveOffset.h"
#include "foundation/RandomUtils.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/EnvironmentManager.h"
#include "ui/VideoRecordMode.h"
#include "levels/Arena.h"
#include "levels/ArenaManager.h"
#include "combat/Character.h"

using engine::Vector3;

void CameraShakeData::Reflect(engine::TypeBuilder<CameraShakeData>& t) {
    t.field("Power", &CameraShakeData::Power).field("Time", &CameraShakeData::Time);
}

void IngameCamera::GameModeParams::Reflect(engine::TypeBuilder<GameModeParams>& t) {
    t.field("LocalPosition", &GameModeParams::LocalPosition)
        .field("Angle", &GameModeParams::Angle)
        .field("FOV", &GameModeParams::FOV)
        .field("CurveBendX", &GameModeParams::CurveBendX)
        .field("CurveBendZ", &GameModeParams::CurveBendZ);
}

void IngameCamera::Reflect(engine::TypeBuilder<IngameCamera>& t) {
    t.field("m_openWorldParams", &IngameCamera::m_openWorldParams)
        .field("m_battleArenaParams", &IngameCamera::m_battleArenaParams)
        .field("m_levelEndParams", &IngameCamera::m_levelEndParams)
        .field("m_followSpeed", &IngameCamera::m_followSpeed)
        .field("m_generalSpeed", &IngameCamera::m_generalSpeed);
}
ENGINE_REGISTER(CameraShakeData);
ENGINE_REGISTER(IngameCamera::GameModeParams);
ENGINE_REGISTER(IngameCamera);

namespace {
// Maps an angle of 0 to 360 onto -180 to 180, so 350 becomes -10 and easing toward a small tilt
// doesn't swing the long way round.
float Signed(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }
}  // namespace

void IngameCamera::Awake() {
    if (!AwakeSingleton()) return;
    m_curveControl = engine::World::FindObjectOfType<CurveOffset>();
    CurrentParams = m_openWorldParams;
    if (m_curveControl) {
        m_curveControl->OrigValues = engine::Vector2(CurrentParams.CurveBendX, CurrentParams.CurveBendZ);
        m_curveControl->SetBendParams(CurrentParams.CurveBendX, CurrentParams.CurveBendZ);
    }
    m_curvedWorldCamera = GetComponent<platform::CurvedWorldCamera>();
    PostProcess = GetComponent<platform::PostProcess>();
    Camera = GetComponent<engine::Camera>();
    // The main camera starts 10 degrees narrower; Update gives the curved-world camera that same
    // 10 on top of the main one's value.
    if (Camera) Camera->set_fieldOfView(Camera->fieldOfView() - kCurvedFOVAddition);
}

void IngameCamera::Start() {
    if ((Camera && Camera->aspect() < kNarrowAspect) || VideoRecordMode::Enabled) m_FOVAddition = kNarrowFOVAddition;
}

// Expects a single call: another would build a second pivot and take the current, perhaps lowered,
// follow speed as the original.
void IngameCamera::Initialize() {
    PlayerIngame* hero = PlayerIngame::Instance();
    engine::GameObject* pivot = engine::GameObject::Create("CameraParent");
    if (hero) pivot->transform()->set_position(hero->transform()->position());
    transform()->SetParent(pivot->transform(), true);
    m_parent = pivot->transform();
    m_origFollowSpeed = m_followSpeed;
    const ThemeSetup* theme = EnvironmentManager::Theme();
    if (PostProcess && theme) PostProcess->set_material(theme->Params.PostProcessMaterial.get());
    m_initialized = true;
}

void IngameCamera::SetMode(GameManager::SCENEMODE mode) {
    switch (mode) {
        case GameManager::SCENEMODE::Open: SetCurrentParams(m_openWorldParams); break;
        case GameManager::SCENEMODE::Battle: SetCurrentParams(m_battleArenaParams); break;
        // Quest changes the clip distance alone and keeps the framing in use.
        case GameManager::SCENEMODE::Quest:
            if (Camera) Camera->set_farClipPlane(kQuestFarClip);
            break;
        default: break;
    }
}

void IngameCamera::SetCurrentParams(const GameModeParams& params) { CurrentParams = params; }

// Picks a goal and a rate, then closes a share of the gap: at 0.02 seconds and rate 2.5 that is 5
// percent in the frame.
void IngameCamera::MovePivot(float dt) {
    const PlayerIngame* hero = PlayerIngame::Instance();
    if (!hero || !m_parent) return;
    const Character* target = hero->Detection ? hero->Detection->NearestCharacter.get() : nullptr;
    Vector3 goal;
    float rate;
    if (GameManager::SceneMode() == GameManager::SCENEMODE::Open) {
        // Without a target the speed climbs by 1.5 a second, capped at the original. With an
        // original of 4, a target sets 2.4, and regaining 4 takes a little over a second.
        m_followSpeed += (target ? -kFollowSpeedDrop : kFollowSpeedRise) * dt;
        m_followSpeed = engine::Mathf::Clamp(m_followSpeed, kMinFollowSpeed, m_origFollowSpeed);
        if (target) {
            m_followSpeed = kTargetFollowFactor * m_origFollowSpeed;
            // Keeps both in view: the goal lies 40 percent of the way from hero to target, 4 units
            // out for a target 10 units away.
            goal = engine::Vec3::Lerp(hero->transform()->position(), target->transform()->position(), kTargetFraming);
        } else {
            goal = hero->m_cameraLookAtNodeDefault ? hero->m_cameraLookAtNodeDefault->position() : hero->transform()->position();
        }
        rate = m_followSpeed;
    } else {
        goal = hero->m_cameraLookAtBattleArena ? hero->m_cameraLookAtBattleArena->position() : hero->transform()->position();
        goal = ClampToArenaBox(goal);
        rate = m_origFollowSpeed;
    }
    m_parent->set_position(engine::Vec3::Lerp(m_parent->position(), goal, dt * rate));
}

// The limits are half sizes, and their y is measured along world z. With centre x 10 and half size
// 3, a goal at 15 is held to 13; height is left alone, and without a box the goal returns
// unchanged.
engine::Vector3 IngameCamera::ClampToArenaBox(engine::Vector3 goal) {
    const ArenaManager* arenas = ArenaManager::Instance();
    const Arena* arena = arenas ? arenas->CurrentArena.get() : nullptr;
    const Arena_CameraLimits* box = arena ? arena->CameraLimits.get() : nullptr;
    if (!box) return goal;
    const engine::Vector3 centre = box->transform()->position();
    const engine::Vector2 half = box->GetLimits();
    goal.x = engine::Mathf::Clamp(goal.x, centre.x - half.x, centre.x + half.x);
    goal.z = engine::Mathf::Clamp(goal.z, centre.z - half.y, centre.z + half.y);
    return goal;
}

void IngameCamera::Update() {
    if (!m_initialized) return;
    const float dt = engine::Time::deltaTime();
    MovePivot(dt);
    // Clamped so that a long frame lands on the framing instead of passing it: speed 2 gives 0.04
    // at 0.02 seconds and 1 from half a second on.
    const float f = engine::Mathf::Clamp01(dt * m_generalSpeed);
    transform()->set_localPosition(engine::Vec3::Lerp(transform()->localPosition(), CurrentParams.LocalPosition, f));
    Vector3 euler = transform()->localEulerAngles();
    euler.x = engine::Mathf::Lerp(Signed(euler.x), CurrentParams.Angle, f);
    transform()->set_localEulerAngles(euler);
    if (Camera)
        Camera->set_fieldOfView(engine::Mathf::Lerp(Camera->fieldOfView(), CurrentParams.FOV + m_FOVAddition, f));
    if (Camera && m_curvedWorldCamera) m_curvedWorldCamera->fieldOfView = Camera->fieldOfView() + kCurvedFOVAddition;
    if (m_curveControl)
        m_curveControl->SetBendParams(engine::Mathf::Lerp(m_curveControl->BendX, CurrentParams.CurveBendX, f),
                                      engine::Mathf::Lerp(m_curveControl->BendZ, CurrentParams.CurveBendZ, f));
}

void IngameCamera::Shake(float power, float time) { StartRoutine(ShakeRoutine(power, time)); }

engine::Routine IngameCamera::ShakeRoutine(float power, float time) {
    float t = 0.f;
    while (t <= 1.f) {
        const Vector3 r(RandomUtils::Range(-1.f, 1.f), RandomUtils::Range(-1.f, 1.f), RandomUtils::Range(-1.f, 1.f));
        // Offsets shrink as t goes from 0 to 1: power 2 allows 2 per axis at first and 1 at the
        // halfway point.
        transform()->set_localPosition(transform()->localPosition() + (1.f - t) * power * r);
        const float dt = engine::Time::deltaTime();
        // Ends the shake when game time stands still, as t would not advance, and avoids dividing
        // by a zero duration; at least one offset has been applied by then.
        if (dt <= 0.f || time <= 0.f) co_return;
        t += dt / time;
        co_await engine::NextFrame{};
    }
}
