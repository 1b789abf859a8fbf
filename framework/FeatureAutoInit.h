#pragma once
// The automatic start-up of a feature: a hook run once before the first scene
// wakes, which starts the feature only when its configuration asset is
// registered and its autoInit switch is set. Use from a static initialiser:
//   static const bool registered = FeatureAutoInit::Register<TimeServerConfig>(order, "TimeServer", &Init);
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/Player.h"
#include "framework/FeatureConfigBase.h"
#include "framework/QConfigs.h"

namespace QMX {

class FeatureAutoInit {
public:
    // Hooks run in ascending order (registration order among equals).
    template <class TConfig>
    static bool Register(int order, const std::string& name, std::function<void()> init) {
        static_assert(std::is_base_of_v<FeatureConfigBase, TConfig>, "features are configured by a FeatureConfigBase");
        engine::RuntimeInitialize::Register(order, name, [init = std::move(init)] {
            if (!QConfigs::HasConfig<TConfig>()) return;
            const TConfig* config = QConfigs::GetConfig<TConfig>();
            if (config && config->AutoInit() && init) init();
        });
        return true;
    }
};

}  // namespace QMX
