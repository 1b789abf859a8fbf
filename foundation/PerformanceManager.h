#pragma once
// Keeps the graphics quality level in the local store and lowers it to the
// lowest level when the long-run frame rate stays below 30. Lives for the process.
#include <deque>
#include <vector>

#include "engine/Event.h"
#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class PerformanceManager : public SingletonBehaviour<PerformanceManager> {
    ENGINE_TYPE(PerformanceManager, engine::MonoBehaviour)
public:
    // Raised after every quality change and at every level start.
    static inline engine::Event<> OnQualityLevelChanged;

    static constexpr int ShortHistoryLength = 100;
    static constexpr float MinimumFrameRate = 30.f;
    static constexpr float WatchdogInterval = 0.5f;

    // The stored level ("QualityLevel", default 1).
    static int QualityLevel();
    static void SetQualityLevel(int level);
    static void OnGameStart();

    void Awake() override;
    void Start() override;
    void Update() override;

    const std::deque<float>& FpsHistory() const { return m_fpsHistory; }
    const std::vector<float>& FpsLongHistory() const { return m_fpsLongHistory; }

private:
    engine::Routine Watchdog();
    std::deque<float> m_fpsHistory;
    std::vector<float> m_fpsLongHistory;
    double m_fpsLongSum = 0;
};
