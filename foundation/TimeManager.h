#pragma once
// Watches the connection, sends the keep-alive ping, reports focus changes,
// keeps login time stamps and formats durations. Lives for the process.
#include <cstdint>
#include <string>

#include "engine/Reflection.h"
#include "engine/Routine.h"
#include "foundation/SingletonBehaviour.h"

class TimeManager : public SingletonBehaviour<TimeManager> {
    ENGINE_TYPE(TimeManager, engine::MonoBehaviour)
public:
    static constexpr int MinuteInSeconds = 60;
    static constexpr int HourInSeconds = 3600;
    static constexpr int DayInSeconds = 86400;

    enum class POINT_IN_TIME { FirstLogin = 0, MostRecentLogin = 1 };

    // Last answer of the connectivity check; false until the first answer.
    static bool InternetConnection() { return s_internetConnection; }
    static void RetryConnection();
    static void SetInternetConnection(bool connected) { s_internetConnection = connected; }

    static void SetTimeStamp(const std::string& key, int64_t timeStamp);
    // 0 when absent.
    static int64_t GetTimeStamp(const std::string& key);
    static int GetSecondsSincePointIntime(POINT_IN_TIME point);
    // Absolute difference, computed in 64 bits and capped at the int range.
    static int GetSecondsBetweenTimeStamps(int64_t t1, int64_t t2);
    // "1h 5s", "1m 5s", "0s"; negative input reads as 0.
    static std::string GetSecondsAsReadableString(int seconds);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;

    static void ResetForTests() { s_internetConnection = false; }

private:
    engine::Routine ConnectionRoutine();
    engine::Routine PingRoutine();
    static inline bool s_internetConnection = false;
};
