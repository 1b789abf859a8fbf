#pragma once
// Settings of the hosted app start-up (QMXConfigs/QFirebaseConfig): its
// autoInit decides whether the remote-config service starts the platform.
#include "framework/FeatureConfigBase.h"

namespace QMX {

class QFirebaseConfig : public FeatureConfigBase {
    ENGINE_TYPE(QFirebaseConfig, FeatureConfigBase)

public:
    static void Reflect(engine::TypeBuilder<QFirebaseConfig>& b);
    void RegisterManualInitializers() override;
};

}  // namespace QMX
