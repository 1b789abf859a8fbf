/*
 * Flies a projectile along an arc to a known end point and shows a marker there meanwhile.
 * Initialize arms it and prepares the arc, Fly moves it frame by frame, and Destroy clears the
 * marker.
 */
#include "hero/Projectile_Predicted.h"

#include "engine/Time.h"

using namespace engine;

void Projectile_Predicted::Reflect(TypeBuilder<Projectile_Predicted>& t) {
    t.field("m_flySpeed", &Projectile_Predicted::m_flySpeed)
        .field("m_predictionFXTemplate", &Projectile_Predicted::m_predictionFXTemplate)
        .field("m_rotateTowardsVelocity", &Projectile_Predicted::m_rotateTowardsVelocity);
}
ENGINE_REGISTER(Projectile_Predicted);

void Projectile_Predicted::Initialize(Data& pData, const ::AttackData& aData) {
    if (!Arm(aData, nullptr)) return;
    if (GameObject* marker = m_predictionFXTemplate.get())
        m_predictionIndicator = engine::World::Instantiate(marker, pData.EndPos, Quat::Identity());
    // Placed one unit behind, so the first step already has a direction to face.
    pData.PrevPos = transform()->position() - transform()->forward();
    // Height arrives as a factor and becomes a distance: 20 units apart with factor 2 gives 20 x
    // 0.15 x 2 = 6. The result is written into the caller's data too.
    pData.Height = Vec3::Distance(pData.StartPos, pData.EndPos) * 0.15f * pData.Height;
    m_data = pData;
    StartRoutine(Fly());
}

Routine Projectile_Predicted::Fly() {
    Data& data = m_data;
    float t = 0.f;
    while (t <= 1.f) {
        Vector3 p = Vec3::Lerp(data.StartPos, data.EndPos, Mathf::Clamp01(t));
        p.y += data.Curve.Evaluate(t) * data.Height;
        transform()->set_position(p);
        if (m_rotateTowardsVelocity && Vec3::SqrMagnitude(p - data.PrevPos) > 0.f) transform()->set_forward(p - data.PrevPos);
        data.PrevPos = p;
        // Progress ignores distance: at speed 0.5 every flight takes about 2 seconds.
        t += Time::deltaTime() * m_flySpeed;
        co_await NextFrame{};
        // The projectile may have ended during the wait, and must then not be moved again.
        if (m_willDestroy) co_return;
    }
    transform()->set_position(data.EndPos);
    Destroy();
}

void Projectile_Predicted::Destroy() {
    if (m_willDestroy) return;
    if (GameObject* marker = m_predictionIndicator.get()) engine::World::Destroy(marker);
    m_predictionIndicator = nullptr;
    Projectile::Destroy();
}
