#pragma once
// The ad-mediation SDK as the game sees it on a phone: it starts
// asynchronously, loads ads with a latency and a fill rate, lets loaded ads
// expire, shows an ad for a while in real time and then reports reward and
// close (in a configurable order, the reward possibly well after the close)
// and the impression's paid value in 64-bit micros. Every listener runs on
// the SDK's own thread. The mediated networks' consent calls are recorded so
// that tests can read what each network was told.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ads {

// What a shown ad does.
enum class ShowOutcome { Complete, Skip, Fail };

struct Settings {
    int startLatencyMs = 5;
    int loadLatencyMs = 10;
    // 0..1; 0 answers every load with "No fill".
    double fillRate = 1.0;
    int expiryMs = 60 * 60 * 1000;
    // Real time between the opening and the end of a show.
    int showDurationMs = 20;
    ShowOutcome outcome = ShowOutcome::Complete;
    bool rewardBeforeClose = true;
    // With the reward after the close: how long after it.
    int rewardDelayAfterCloseMs = 60;
    int64_t paidValueMicros = 12500;
    std::string currencyCode = "USD";
    int precision = 3;  // Unknown 0, Estimated 1, PublisherProvided 2, Precise 3
    std::string adapterClassName = "com.arvelle.mediation.sample.SampleMediationAdapter";
    float bannerHeightPx = 150.f;
};

struct AdValue {
    int64_t valueMicros = 0;
    int precision = 0;
    std::string currencyCode;
};

struct AdapterStatus {
    std::string name;
    bool ready = false;
};

class AdRequest {
public:
    const std::map<std::string, std::string>& Extras() const { return m_extras; }
    const std::vector<std::string>& TestDevices() const { return m_testDevices; }

private:
    friend class AdRequestBuilder;
    std::map<std::string, std::string> m_extras;
    std::vector<std::string> m_testDevices;
};

class AdRequestBuilder {
public:
    AdRequestBuilder& AddExtra(const std::string& key, const std::string& value);
    AdRequestBuilder& AddTestDevice(const std::string& id);
    AdRequest Build() const { return m_request; }

private:
    AdRequest m_request;
};

// The listeners of one ad object; each runs on the SDK's thread.
struct AdListeners {
    std::function<void()> loaded;
    std::function<void(const std::string&)> failedToLoad;
    std::function<void()> opening;
    std::function<void(const std::string&)> failedToShow;
    std::function<void()> earnedReward;
    std::function<void()> closed;
    std::function<void()> leavingApplication;
    std::function<void(const AdValue&)> paid;
};

enum class AdKind { Rewarded, Interstitial, Banner };

// One ad unit's ad object. Create through the kind's Create.
class AdObject : public std::enable_shared_from_this<AdObject> {
public:
    virtual ~AdObject() = default;
    void SetListeners(AdListeners listeners);
    void ClearListeners();
    void LoadAd(const AdRequest& request);
    // Loaded and not expired nor shown since.
    bool IsLoaded() const;
    void Show();
    void Destroy();
    std::string MediationAdapterClassName() const;
    const std::string& AdUnitId() const { return m_adUnitId; }
    AdKind Kind() const { return m_kind; }
    const AdRequest& LastRequest() const { return m_lastRequest; }

protected:
    AdObject(AdKind kind, std::string adUnitId) : m_kind(kind), m_adUnitId(std::move(adUnitId)) {}
    template <class F, class... A>
    void Fire(F AdListeners::*member, const A&... args);
    void FinishShow(const Settings& s);

    AdKind m_kind;
    std::string m_adUnitId;
    AdRequest m_lastRequest;
    mutable std::mutex m_mutex;
    AdListeners m_listeners;
    int64_t m_loadedAtMs = -1;  // -1: not loaded
    bool m_destroyed = false;
    bool m_hasImpression = false;
};

class RewardedAd final : public AdObject {
public:
    static std::shared_ptr<RewardedAd> Create(const std::string& adUnitId);
    explicit RewardedAd(std::string adUnitId) : AdObject(AdKind::Rewarded, std::move(adUnitId)) {}
};

class InterstitialAd final : public AdObject {
public:
    static std::shared_ptr<InterstitialAd> Create(const std::string& adUnitId);
    explicit InterstitialAd(std::string adUnitId) : AdObject(AdKind::Interstitial, std::move(adUnitId)) {}
};

enum class BannerSize { Banner, MediumRectangle, IABBanner, Leaderboard, SmartBanner, AdaptiveFullWidth };
// The SDK's positions: Top 0, Bottom 1, TopLeft 2, TopRight 3, BottomLeft 4, BottomRight 5, Center 6.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

class BannerView final : public AdObject {
public:
    static std::shared_ptr<BannerView> Create(const std::string& adUnitId, BannerSize size, AdPosition position);
    BannerView(std::string adUnitId, BannerSize size, AdPosition position)
        : AdObject(AdKind::Banner, std::move(adUnitId)), m_size(size), m_position(position) {}
    // A loaded banner is up until hidden; its height is 0 until loaded.
    void ShowBanner();
    void Hide();
    float GetHeightInPixels() const;
    bool Visible() const;
    BannerSize Size() const { return m_size; }
    AdPosition Position() const { return m_position; }
    // Reloads the banner (as its refresh timer would); the test sets the new height first.
    void Refresh(float heightPx);

private:
    friend class AdObject;
    BannerSize m_size;
    AdPosition m_position;
    float m_heightPx = 0.f;
    bool m_visible = false;
};

// The one consent or start-up call a mediated network received.
struct NetworkCall {
    std::string network;
    std::string call;
    std::string value;
};

class MobileAds {
public:
    static void SetSettings(const Settings& settings);
    // The runner's --ads: "complete", "skip", "fail" (shows) or "nofill" (loads); false for anything else.
    static bool UseBehaviour(const std::string& name);
    static Settings GetSettings();

    // Completion runs on the SDK's thread after the start latency.
    static void Initialize(std::function<void(const std::vector<AdapterStatus>&)> completion);
    // The development editor's start: synchronous, no completion.
    static void InitializeForEditor(const std::string& appId);
    static bool Started();
    static void ShowMediationTestSuite();

    // The mediated networks' own SDKs: start-up, consent and test switches, as calls recorded in order.
    static void TellNetwork(const std::string& network, const std::string& call, const std::string& value);
    static std::vector<NetworkCall> NetworkCalls();

    // Every ad object created, oldest first (tests).
    static std::vector<std::shared_ptr<AdObject>> Created();
    // Waits until no scheduled work remains or the time is up; true when idle.
    static bool WaitIdle(int timeoutMs);
    // Drops scheduled work, stops the thread and forgets everything, settings included.
    static void ResetForTests();

    // The SDK's thread (internal): runs the work after the delay.
    static void Schedule(int delayMs, std::function<void()> work);
    static int64_t NowMs();
    static void Register(const std::shared_ptr<AdObject>& ad);
};

}  // namespace platform::ads
