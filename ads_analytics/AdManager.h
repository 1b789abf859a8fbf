#pragma once
// The game's ad placements: the one place the game asks for ads. A rewarded
// video is shown when the player chooses one for a reward, with the caller
// told on success or failure; an interstitial may follow a finished level
// under its rules. The game freezes while a rewarded video that asks for it
// plays and its sound is muted while any video plays. A persistent singleton
// of the start-up scene.
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"

namespace QMX {
class AdManagerCallback;
class PaidEventData;
}  // namespace QMX

class AdManager final : public SingletonBehaviour<AdManager> {
    ENGINE_TYPE(AdManager, engine::MonoBehaviour)

public:
    enum class Placement { respawn = 0, free_chest = 1, salesman = 2, fairy = 3, energy = 4, refresh_skills = 5, level_end = 6 };
    enum class AdFormat { reward_video = 0, interstitial = 1, banner = 2 };
    using Callback = std::function<void()>;

    static constexpr const char* REWARDED_PLACEMENT = "rewarded";
    static constexpr const char* INTERSTITIAL_PLACEMENT = "interstitial";
    static constexpr int NUMBERED_ATTRIBUTION_LIMIT = 20;
    static constexpr int MIN_SESSIONS_FOR_INTERSTITIAL = 4;

    // Exactly one of the callbacks runs on a completed or failed ad; neither on a skipped one.
    // While a request is pending a new one is refused: its failure callback runs at once.
    static void ShowRewardedAd(Callback success, Placement placement, Callback failed, bool affectTimeScale);
    static void ShowInterstitial(bool ignoreTimer);
    static void SetInterstitialInterval(float seconds);
    static void OnRewardedResult(const QMX::AdManagerCallback& result);
    static void OnInterstitialResult(const QMX::AdManagerCallback& result);
    static void HandlePaidEvent(const QMX::PaidEventData& paid);

    static const char* ToString(Placement placement);
    static const char* ToString(AdFormat format);
    static Placement CurrentPlacement();
    static bool RewardedPending();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    float InterstitialInterval() const { return InterstitialIntervalInSeconds; }
    float InterstitialTimer() const { return m_interstitialTimer; }
    void SetInterstitialTimer(float seconds) { m_interstitialTimer = seconds; }

    static void Reflect(engine::TypeBuilder<AdManager>& t);

private:
    float InterstitialIntervalInSeconds = 0.f;
    float m_interstitialTimer = 0.f;
    engine::EventToken m_paidToken = 0;
};
