/*
 * Two endless routines drive the periodic work: one refreshes a static connection flag, the other
 * sends a ping event. Pausing and resuming the application reports focus changes, and a pause also
 * raises the suspend event and may open the pause popup. Time stamps go through the generic save
 * store, while the duration helpers are plain calculations that need no live instance.
 */
#include "foundation/TimeManager.h"

#include <climits>
#include <cstdlib>

#include "ads_analytics/AnalyticsMain.h"
#include "ads_analytics/QANManager.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/SaveGeneric.h"
#include "foundation/SceneController.h"
#include "framework/QTimeServer.h"
#include "menus/LoadingScreen.h"
#include "menus/TutorialManager.h"
#include "ui/UI_Ingame.h"

namespace {
using Focus = Analytics::QAN::Manager::FocusEvents;
// The comma expression registers the reset during static initialisation and yields true; the
// constant exists only for that side effect.
const bool kReset = (engine::EngineReset::Register("TimeManager", [] { TimeManager::ResetForTests(); }), true);
}  // namespace

void TimeManager::Awake() { AwakePersistent(); }

void TimeManager::Start() {
    StartRoutine(ConnectionRoutine());
    StartRoutine(PingRoutine());
}

// Checks first and waits afterwards, so a request goes out at start; PingRoutine waits first, so
// its first ping comes only after a full interval.
engine::Routine TimeManager::ConnectionRoutine() {
    for (;;) {
        RetryConnection();
        co_await engine::WaitForSeconds(60.f);
    }
}

engine::Routine TimeManager::PingRoutine() {
    for (;;) {
        co_await engine::WaitForSecondsRealtime(60.f);
        Focus::ReportFocusEvent(Focus::EVENT::ping);
    }
}

void TimeManager::RetryConnection() {
    QMX::QTimeServer::CheckInternetConnection([](bool connected) { s_internetConnection = connected; });
}

void TimeManager::OnApplicationPause(bool paused) {
    const bool inInit = SceneController::SceneName() == SceneController::InitScene;
    if (!paused) {
        if (!inInit) Focus::ReportFocusEvent(Focus::EVENT::focus);
        return;
    }
    // The focus event goes out before the suspend event, and the popup comes last. The init scene
    // skips only the focus report, not the suspend event.
    if (!inInit) Focus::ReportFocusEvent(Focus::EVENT::focus_lost);
    GenericGameEvents::OnSuspend();
    if (!engine::Application::isEditor() && GameManager::Instance() && !TutorialManager::Instance() &&
        LoadingScreen::LoadingCompleted)
        if (UI_Ingame* ui = UI_Ingame::Instance()) ui->OpenPausePopup();
}

void TimeManager::SetTimeStamp(const std::string& key, int64_t timeStamp) { Save::Generic::Set<int64_t>(key, timeStamp); }

int64_t TimeManager::GetTimeStamp(const std::string& key) { return Save::Generic::Get<int64_t>(key, 0); }

// The distance is absolute, so a login stamp ahead of the server time also gives a positive count.
int TimeManager::GetSecondsSincePointIntime(POINT_IN_TIME point) {
    int64_t then = 0;
    switch (point) {
        case POINT_IN_TIME::FirstLogin: then = Analytics::Main::FirstLoginTime(); break;
        case POINT_IN_TIME::MostRecentLogin: then = Analytics::Main::MostRecentLoginTime(); break;
        default: return 0;
    }
    return GetSecondsBetweenTimeStamps(then, QMX::QTimeServer::GetTime());
}

int TimeManager::GetSecondsBetweenTimeStamps(int64_t t1, int64_t t2) {
    // Unsigned subtraction: the widest pair of stamps cannot overflow.
    const bool ordered = t1 >= t2;
    // Subtracting the smaller stamp makes the unsigned result the true distance even across zero:
    // -5 and 10 give 15.
    const int64_t hi = ordered ? t1 : t2, lo = ordered ? t2 : t1;
    const uint64_t diff = static_cast<uint64_t>(hi) - static_cast<uint64_t>(lo);
    return diff > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(diff);
}

std::string TimeManager::GetSecondsAsReadableString(int seconds) {
    if (seconds < 0) seconds = 0;
    // Hours are the largest unit and zero parts before the seconds are dropped: 3605 gives "1h
    // 5s", 90000 gives "25h 0s".
    const int h = seconds / HourInSeconds;
    const int m = (seconds / MinuteInSeconds) % 60;
    const int s = seconds % 60;
    std::string out;
    if (h > 0) out += std::to_string(h) + "h ";
    if (m > 0) out += std::to_string(m) + "m ";
    out += std::to_string(s) + "s";
    return out;
}

ENGINE_REGISTER(TimeManager);
