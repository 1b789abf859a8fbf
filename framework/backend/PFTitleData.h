#pragma once
// Title settings read at start-up: the minimum version, the interstitial
// interval and the player-event switch. Missing or unreadable keys keep defaults.
#include "engine/GameObject.h"
#include "engine/Reflection.h"
#include "framework/backend/PFManager.h"

namespace PlayFab {

class PFTitleData : public engine::MonoBehaviour {
    ENGINE_TYPE(PFTitleData, engine::MonoBehaviour)
public:
    LoadHandle Initialize();
    // Each takes the title-data answer ({"data": {key: text}}).
    static void SetMinimumVersion(const engine::Json& answer);
    static void SetInterstitialInterval(const engine::Json& answer);
    static void Apply(const engine::Json& answer);
};

class PFCatalogs : public engine::MonoBehaviour {
    ENGINE_TYPE(PFCatalogs, engine::MonoBehaviour)
public:
    static inline const std::string CatalogVersion = "1.2.0";
    // The items are not kept; a failure retries through the start-up popup like the other loads.
    LoadHandle Initialize();
};

}  // namespace PlayFab
