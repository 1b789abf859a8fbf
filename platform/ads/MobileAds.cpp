/*
 * Runs simulated ads on one background thread fed by a queue of timed tasks. Loading and showing
 * copy the settings, change the ad's state under its own mutex and schedule what follows; the task
 * later fires the listeners with no lock held. Tasks refer to ads by weak pointer, while the
 * registry in Sdk keeps those made through Create alive until ResetForTests. An ad's mutex may be
 * held while the Sdk mutex is taken, never the other way round, or the two could deadlock.
 */
#include "platform/ads/MobileAds.h"

#include <chrono>
#include <condition_variable>
#include <queue>
#include <random>
#include <thread>

namespace platform::ads {

namespace {

struct Task {
    int64_t due;
    uint64_t seq;
    std::function<void()> work;
    // With std::greater this puts the earliest due task on top, and seq keeps tasks due in the
    // same millisecond in the order they were scheduled.
    bool operator>(const Task& o) const { return due != o.due ? due > o.due : seq > o.seq; }
};

// The SDK's thread and everything it shares with callers; one mutex guards it all.
struct Sdk {
    std::mutex mutex;
    // wake rouses the worker for new tasks or a stop; idle rouses WaitIdle once the queue has
    // drained.
    std::condition_variable wake, idle;
    std::priority_queue<Task, std::vector<Task>, std::greater<Task>> tasks;
    uint64_t seq = 0;
    bool running = false;  // a task is executing
    bool stopping = false;
    std::thread thread;
    Settings settings;
    bool started = false;
    std::vector<NetworkCall> calls;
    std::vector<std::shared_ptr<AdObject>> created;
    std::mt19937 fill{20261226u};

    // The process ends with the thread stopped, never with it still running.
    ~Sdk() {
        {
            // The flag changes under the mutex so that the worker cannot miss it between testing
            // stopping and going to sleep. The join stays outside this scope because the worker
            // needs the mutex to leave Loop.
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
            wake.notify_all();
        }
        if (thread.joinable()) thread.join();
    }

    void Loop() {
        std::unique_lock<std::mutex> lock(mutex);
        // A stop leaves the tasks still queued unrun.
        while (!stopping) {
            if (tasks.empty()) {
                idle.notify_all();
                wake.wait(lock);
                continue;
            }
            const int64_t now = MobileAds::NowMs();
            if (tasks.top().due > now) {
                // A push also ends this wait, and the loop then looks at the top again. With the
                // top due at 1060 and now 1000 it sleeps up to 60 ms, but a task pushed for 1010
                // is served first.
                wake.wait_for(lock, std::chrono::milliseconds(tasks.top().due - now));
                continue;
            }
            // top() is const, so the cast is what lets the function be moved out instead of
            // copied. due and seq stay untouched, which keeps the heap order valid for pop().
            std::function<void()> work = std::move(const_cast<Task&>(tasks.top()).work);
            tasks.pop();
            running = true;
            // The mutex is not recursive, and work calls Schedule, CurrentSettings and others that
            // lock it.
            lock.unlock();
            work();
            lock.lock();
            running = false;
        }
    }
};

Sdk& S() {
    static Sdk sdk;
    return sdk;
}

// Returns a copy, so a caller can go on using it while SetSettings changes the original. Must not
// be called with the Sdk mutex held.
Settings CurrentSettings() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().settings;
}

}  // namespace

AdRequestBuilder& AdRequestBuilder::AddExtra(const std::string& key, const std::string& value) {
    m_request.m_extras[key] = value;
    return *this;
}

AdRequestBuilder& AdRequestBuilder::AddTestDevice(const std::string& id) {
    m_request.m_testDevices.push_back(id);
    return *this;
}

int64_t MobileAds::NowMs() {
    using namespace std::chrono;
    // The steady clock ignores changes of the wall clock. Its values serve only for differences,
    // not as dates.
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void MobileAds::Schedule(int delayMs, std::function<void()> work) {
    Sdk& s = S();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The thread is not joinable before the first task and after ResetForTests has moved it out;
    // both cases start a new one.
    if (!s.thread.joinable()) {
        s.stopping = false;
        s.thread = std::thread([&s] { s.Loop(); });
    }
    // A negative delay counts as zero.
    s.tasks.push(Task{NowMs() + std::max(0, delayMs), s.seq++, std::move(work)});
    s.wake.notify_all();
}

void MobileAds::SetSettings(const Settings& settings) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().settings = settings;
}

// Changes one field and leaves the rest, so "skip" followed by "nofill" leaves the outcome at Skip
// and the fill rate at 0.
bool MobileAds::UseBehaviour(const std::string& name) {
    std::lock_guard<std::mutex> lock(S().mutex);
    Settings& s = S().settings;
    if (name == "complete") s.outcome = ShowOutcome::Complete;
    else if (name == "skip") s.outcome = ShowOutcome::Skip;
    else if (name == "fail") s.outcome = ShowOutcome::Fail;
    else if (name == "nofill") s.fillRate = 0.0;
    else return false;
    return true;
}

Settings MobileAds::GetSettings() { return CurrentSettings(); }

void MobileAds::Initialize(std::function<void(const std::vector<AdapterStatus>&)> completion) {
    const Settings s = CurrentSettings();
    Schedule(s.startLatencyMs, [completion = std::move(completion)] {
        {
            // Set before the completion runs, so Started() is already true inside it. The lock
            // ends first because the completion may call back into this class.
            std::lock_guard<std::mutex> lock(S().mutex);
            S().started = true;
        }
        const std::vector<AdapterStatus> status{{"com.arvelle.mediation.sample.SampleMediationAdapter", true},
                                                {"com.arvelle.mediation.house.HouseAdapter", false}};
        if (completion) completion(status);
    });
}

void MobileAds::InitializeForEditor(const std::string&) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().started = true;
}

bool MobileAds::Started() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().started;
}

void MobileAds::ShowMediationTestSuite() { TellNetwork("AdMob", "test suite", "shown"); }

void MobileAds::TellNetwork(const std::string& network, const std::string& call, const std::string& value) {
    std::lock_guard<std::mutex> lock(S().mutex);
    S().calls.push_back(NetworkCall{network, call, value});
}

std::vector<NetworkCall> MobileAds::NetworkCalls() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().calls;
}

void MobileAds::Register(const std::shared_ptr<AdObject>& ad) {
    std::lock_guard<std::mutex> lock(S().mutex);
    // This strong reference keeps the ad alive after its owner lets go, so its pending tasks still
    // find it.
    S().created.push_back(ad);
}

std::vector<std::shared_ptr<AdObject>> MobileAds::Created() {
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().created;
}

bool MobileAds::WaitIdle(int timeoutMs) {
    Sdk& s = S();
    std::unique_lock<std::mutex> lock(s.mutex);
    // An empty queue is not enough, as the last task is popped before it runs and may schedule
    // another. Tasks due later count as work too: a reward waiting out its 60 ms delay keeps this
    // waiting.
    return s.idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&s] { return s.tasks.empty() && !s.running; });
}

// Must not be called from a listener or other task, since it joins the thread those run on.
void MobileAds::ResetForTests() {
    Sdk& s = S();
    std::thread old;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.stopping = true;
        s.wake.notify_all();
        old = std::move(s.thread);
    }
    if (old.joinable()) old.join();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.tasks = {};
    s.stopping = false;
    s.settings = Settings{};
    s.started = false;
    s.calls.clear();
    s.created.clear();
    // Reseeding gives the next test the same sequence of fill draws.
    s.fill.seed(20261226u);
}

// ---------------------------------------------------------------- ad objects

template <class F, class... A>
void AdObject::Fire(F AdListeners::*member, const A&... args) {
    // The listener is copied under the lock and called without it, so it may load, show or replace
    // listeners on the same ad. Clearing the listeners does not hold back a copy already taken.
    F listener;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        listener = m_listeners.*member;
    }
    if (listener) listener(args...);
}

void AdObject::SetListeners(AdListeners listeners) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_listeners = std::move(listeners);
}

void AdObject::ClearListeners() { SetListeners({}); }

void AdObject::LoadAd(const AdRequest& request) {
    const Settings s = CurrentSettings();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lastRequest = request;
        // The previous ad is given up at once, so IsLoaded() is false until the new load succeeds.
        m_loadedAtMs = -1;
    }
    // A weak pointer keeps a pending load from prolonging the ad's life. It needs an ad owned by a
    // shared_ptr; otherwise it is empty and the task does nothing.
    std::weak_ptr<AdObject> weak = weak_from_this();
    MobileAds::Schedule(s.loadLatencyMs, [weak, s] {
        std::shared_ptr<AdObject> self = weak.lock();
        if (!self) return;
        bool filled;
        {
            std::lock_guard<std::mutex> lock(S().mutex);
            // The draw lies in [0, 1): a rate of 0.25 fills on 0.1 but not on 0.6, and 0 never
            // fills. A rate of 1 or more skips the draw and leaves the generator where it was.
            filled = s.fillRate >= 1.0 || std::uniform_real_distribution<double>(0.0, 1.0)(S().fill) < s.fillRate;
        }
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            // An ad destroyed during the latency hears neither loaded nor failedToLoad.
            if (self->m_destroyed) return;
            if (filled) {
                self->m_loadedAtMs = MobileAds::NowMs();
                // The cast holds because BannerView alone passes AdKind::Banner to the base
                // constructor.
                if (self->m_kind == AdKind::Banner) static_cast<BannerView&>(*self).m_heightPx = s.bannerHeightPx;
            }
        }
        if (!filled) {
            self->Fire(&AdListeners::failedToLoad, std::string("No fill"));
            return;
        }
        self->Fire(&AdListeners::loaded);
        // A banner is paid on loading, since it has no show to finish; the other kinds are paid in
        // FinishShow.
        if (self->m_kind == AdKind::Banner)
            self->Fire(&AdListeners::paid, AdValue{s.paidValueMicros, s.precision, s.currencyCode});
    });
}

bool AdObject::IsLoaded() const {
    const Settings s = CurrentSettings();
    std::lock_guard<std::mutex> lock(m_mutex);
    // Uses the expiry in force now, not the one at loading. With 3600000 ms and a load at 1000,
    // the ad counts as loaded up to 3600999 and has expired at 3601000.
    return !m_destroyed && m_loadedAtMs >= 0 && MobileAds::NowMs() - m_loadedAtMs < s.expiryMs;
}

std::string AdObject::MediationAdapterClassName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_hasImpression keeps the name available after a show, which has already reset m_loadedAtMs.
    return m_loadedAtMs >= 0 || m_hasImpression ? CurrentSettings().adapterClassName : std::string();
}

void AdObject::Destroy() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_destroyed = true;
    m_loadedAtMs = -1;
}

void AdObject::Show() {
    const Settings s = CurrentSettings();
    // IsLoaded() locks m_mutex itself, so it has to be asked before the lock is taken here.
    const bool ready = IsLoaded();
    std::weak_ptr<AdObject> weak = weak_from_this();
    if (!ready || s.outcome == ShowOutcome::Fail) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_loadedAtMs = -1;
        }
        // Failure goes through the queue as well, so the listener runs on the SDK's thread and not
        // inside the caller's Show().
        MobileAds::Schedule(0, [weak, ready] {
            if (auto self = weak.lock())
                self->Fire(&AdListeners::failedToShow, std::string(ready ? "The ad failed to play" : "The ad is not ready"));
        });
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The load is used up when the show begins, so a second Show() without a new load reports
        // "The ad is not ready".
        m_loadedAtMs = -1;
        m_hasImpression = true;
    }
    MobileAds::Schedule(0, [weak] {
        if (auto self = weak.lock()) self->Fire(&AdListeners::opening);
    });
    MobileAds::Schedule(s.showDurationMs, [weak, s] {
        if (auto self = weak.lock()) self->FinishShow(s);
    });
}

// A completed rewarded ad fires earnedReward, closed, paid, or with the reward after the close:
// closed, paid, earnedReward. Even a delay of 0 puts that late reward after paid, because it waits
// for this task to end. Skipped shows and interstitials fire only closed and paid.
void AdObject::FinishShow(const Settings& s) {
    const bool rewarded = m_kind == AdKind::Rewarded && s.outcome == ShowOutcome::Complete;
    if (rewarded && s.rewardBeforeClose) Fire(&AdListeners::earnedReward);
    Fire(&AdListeners::closed);
    if (rewarded && !s.rewardBeforeClose) {
        std::weak_ptr<AdObject> weak = weak_from_this();
        MobileAds::Schedule(s.rewardDelayAfterCloseMs, [weak] {
            if (auto self = weak.lock()) self->Fire(&AdListeners::earnedReward);
        });
    }
    Fire(&AdListeners::paid, AdValue{s.paidValueMicros, s.precision, s.currencyCode});
}

std::shared_ptr<RewardedAd> RewardedAd::Create(const std::string& adUnitId) {
    // Shared ownership from the start is what makes weak_from_this() work in LoadAd and Show.
    auto ad = std::make_shared<RewardedAd>(adUnitId);
    MobileAds::Register(ad);
    return ad;
}

std::shared_ptr<InterstitialAd> InterstitialAd::Create(const std::string& adUnitId) {
    auto ad = std::make_shared<InterstitialAd>(adUnitId);
    MobileAds::Register(ad);
    return ad;
}

std::shared_ptr<BannerView> BannerView::Create(const std::string& adUnitId, BannerSize size, AdPosition position) {
    auto ad = std::make_shared<BannerView>(adUnitId, size, position);
    MobileAds::Register(ad);
    return ad;
}

void BannerView::ShowBanner() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // May come before the load; Visible() then turns true once the ad has loaded.
    m_visible = true;
}

void BannerView::Hide() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_visible = false;
}

float BannerView::GetHeightInPixels() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heightPx;
}

bool BannerView::Visible() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_visible && m_loadedAtMs >= 0;
}

// Skips the latency and fill draw of LoadAd. The height is stored before loaded fires, so a
// listener reading GetHeightInPixels() gets the new value.
void BannerView::Refresh(float heightPx) {
    std::weak_ptr<AdObject> weak = weak_from_this();
    MobileAds::Schedule(0, [weak, heightPx] {
        auto self = weak.lock();
        if (!self) return;
        auto* view = static_cast<BannerView*>(self.get());
        {
            std::lock_guard<std::mutex> lock(view->m_mutex);
            view->m_heightPx = heightPx;
            view->m_loadedAtMs = MobileAds::NowMs();
        }
        view->Fire(&AdListeners::loaded);
    });
}

}  // namespace platform::ads
