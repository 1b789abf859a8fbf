#pragma once
// A lob along an authored height curve to a landing point.
#include "engine/Routine.h"
#include "hero/Projectile.h"

class Projectile_Predicted : public Projectile {
    ENGINE_TYPE(Projectile_Predicted, Projectile)
public:
    using Data = Projectile::PredictedData;

    float m_flySpeed = 1.f;
    engine::Ref<engine::GameObject> m_predictionFXTemplate;
    engine::Ref<engine::GameObject> m_predictionIndicator;
    bool m_rotateTowardsVelocity = false;

    using Projectile::Initialize;
    void Initialize(Data& pData, const ::AttackData& aData) override;
    void Destroy() override;

    static void Reflect(engine::TypeBuilder<Projectile_Predicted>& t);

private:
    engine::Routine Fly();
    // The flight's own copy: the caller's record may not outlive the call.
    Data m_data;
};
