/*
 * Hooks the Firebase start-up into the feature's manual initializers, passing on their done
 * callback; no fields are reflected.
 */
#include "framework/QFirebaseConfig.h"

#include "framework/QInitFirebase.h"

namespace QMX {

void QFirebaseConfig::Reflect(engine::TypeBuilder<QFirebaseConfig>&) {}
ENGINE_REGISTER(QFirebaseConfig);

void QFirebaseConfig::RegisterManualInitializers() {
    AddManualSynchronousInitializer("Firebase", [](std::function<void()> done) { QInitFirebase::Init(std::move(done)); });
}

}  // namespace QMX
