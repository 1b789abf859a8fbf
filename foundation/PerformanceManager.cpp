/*
 * Applies the stored quality level at start, samples the frame rate on every update and drops to
 * level 0 when the long-run average is too low. Update fills a short window of samples; the
 * Watchdog routine periodically adds the window's mean to a long history and judges that.
 */
#include "foundation/PerformanceManager.h"

#include "engine/Player.h"
#include "engine/Rendering.h"
#include "engine/Time.h"
#include "foundation/SaveGeneric.h"

namespace {
constexpr const char* kQualityKey = Save::Keys::QualityLevel;
const bool kReset = (engine::EngineReset::Register("PerformanceManager",
                                                   [] { PerformanceManager::OnQualityLevelChanged.Clear(); }),
                     true);
}  // namespace

int PerformanceManager::QualityLevel() { return Save::Generic::Get<int>(kQualityKey, 1); }

void PerformanceManager::SetQualityLevel(int level) {
    engine::QualitySettings::SetQualityLevel(level);
    // The engine clamps to its levels; store what it applied.
    Save::Generic::Set<int>(kQualityKey, engine::QualitySettings::GetQualityLevel());
    // Raised after the store is written, so a listener that calls QualityLevel() reads the new
    // value.
    OnQualityLevelChanged.Invoke();
}

void PerformanceManager::OnGameStart() { OnQualityLevelChanged.Invoke(); }

void PerformanceManager::Awake() { AwakePersistent(); }

void PerformanceManager::Start() {
    SetQualityLevel(QualityLevel());
    StartRoutine(Watchdog());
}

void PerformanceManager::Update() {
    const float dt = engine::Time::unscaledDeltaTime();
    // A frame without elapsed time has no rate and would divide by zero.
    if (dt <= 0.f) return;
    // Trimming comes before the push and only above 100, so the window settles at 101 samples.
    if (static_cast<int>(m_fpsHistory.size()) > ShortHistoryLength) m_fpsHistory.pop_front();
    m_fpsHistory.push_back(1.f / dt);
}

engine::Routine PerformanceManager::Watchdog() {
    for (;;) {
        co_await engine::WaitForSeconds(WatchdogInterval);
        if (static_cast<int>(m_fpsHistory.size()) >= ShortHistoryLength) {
            double sum = 0;
            for (float f : m_fpsHistory) sum += f;
            const float mean = static_cast<float>(sum / static_cast<double>(m_fpsHistory.size()));
            m_fpsLongHistory.push_back(mean);
            m_fpsLongSum += mean;
        }
        // At least six means are needed before judging: six that total 174 average 29, which is
        // below 30 and selects level 0.
        if (m_fpsLongHistory.size() > 5 &&
            m_fpsLongSum / static_cast<double>(m_fpsLongHistory.size()) < MinimumFrameRate)
            SetQualityLevel(0);
    }
}

ENGINE_REGISTER(PerformanceManager);
