/*
 * Holds the application, device and screen settings of a headless run in one process-wide record
 * that plain getters and setters read and write. Requests such as opening a URL or quitting are
 * only recorded for the caller to inspect. Apart from that, it keeps a queue of actions that other
 * threads post and that run when DrainMainThreadQueue is called. The queue is guarded by a mutex;
 * the settings are accessed without one.
 */
#include "engine/Application.h"

#include <cstdlib>
#include <mutex>

#include "engine/Log.h"

namespace engine {

namespace {
// The member defaults are also the reset state, since ResetForTests assigns a fresh record.
struct AppState {
    RuntimePlatform platform = RuntimePlatform::Android;
    std::string version = "1.0.0";
    std::string identifier = "com.arvelle.game";
    bool debugBuild = false;
    SystemLanguage language = SystemLanguage::English;
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    bool focused = true;
    int targetFrameRate = -1;
    std::string dataPath;
    std::vector<std::string> urls;
    bool quit = false;
    std::string deviceId = "headless-device-0001";
    std::string deviceModel = "Headless";
    std::string os = "Linux";
    int width = 1080, height = 1920;
    float dpi = 420.f;
    Rect safeArea{0, 0, 1080, 1920};
    bool safeAreaSet = false;
    ScreenOrientation orientation = ScreenOrientation::Portrait;
};
AppState& S() {
    // Never destroyed, so the references returned by getters stay usable during process exit.
    static AppState& s = *new AppState();
    return s;
}
// Never destroyed: a worker thread may still post while the process exits.
std::mutex& g_queueMutex = *new std::mutex();
std::vector<std::function<void()>>& g_queue = *new std::vector<std::function<void()>>();
// The batch being run, kept apart from g_queue so posting can go on meanwhile. Swapping the two
// also reuses their storage.
std::vector<std::function<void()>>& g_running = *new std::vector<std::function<void()>>();

std::string DefaultDataPath() {
    // An environment variable that is set but empty counts as unset. With only HOME set, the path
    // lies under .local/share in that directory; with neither, it is relative to the working
    // directory.
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/arvelle";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/arvelle";
    return "./data";
}
}  // namespace

RuntimePlatform Application::platform() { return S().platform; }
void Application::SetPlatform(RuntimePlatform p) { S().platform = p; }
bool Application::isEditor() {
    return S().platform == RuntimePlatform::OSXEditor || S().platform == RuntimePlatform::WindowsEditor;
}
bool Application::isMobilePlatform() {
    return S().platform == RuntimePlatform::Android || S().platform == RuntimePlatform::IPhonePlayer;
}
const std::string& Application::version() { return S().version; }
void Application::SetVersion(std::string v) { S().version = std::move(v); }
const std::string& Application::identifier() { return S().identifier; }
bool Application::isDebugBuild() { return S().debugBuild; }
void Application::SetDebugBuild(bool d) { S().debugBuild = d; }
SystemLanguage Application::systemLanguage() { return S().language; }
void Application::SetSystemLanguage(SystemLanguage l) { S().language = l; }
NetworkReachability Application::internetReachability() { return S().reachability; }
void Application::SetInternetReachability(NetworkReachability r) { S().reachability = r; }
bool Application::isFocused() { return S().focused; }
void Application::SetFocused(bool f) { S().focused = f; }
int Application::targetFrameRate() { return S().targetFrameRate; }
void Application::SetTargetFrameRate(int fps) { S().targetFrameRate = fps; }

const std::string& Application::persistentDataPath() {
    // Worked out on first use and then kept, so later changes to the environment have no effect.
    // Setting an empty path makes the next call work it out again.
    if (S().dataPath.empty()) S().dataPath = DefaultDataPath();
    return S().dataPath;
}
void Application::SetPersistentDataPath(std::string path) { S().dataPath = std::move(path); }

void Application::OpenURL(const std::string& url) {
    // Only recorded and logged; no browser is started here.
    S().urls.push_back(url);
    Debug::Log("open url: " + url);
}
const std::vector<std::string>& Application::openedURLs() { return S().urls; }
// Raises a flag that stays up until ClearQuitRequest or a reset; the process is not ended here.
void Application::Quit() { S().quit = true; }
bool Application::quitRequested() { return S().quit; }
void Application::ClearQuitRequest() { S().quit = false; }

// May be called from any thread; the action runs at a later drain, not here.
void Application::PostToMainThread(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.push_back(std::move(action));
}

void Application::DrainMainThreadQueue() {
    {
        std::lock_guard<std::mutex> lock(g_queueMutex);
        if (g_queue.empty()) return;
        // The lock covers only the swap. Running actions under it would deadlock as soon as one of
        // them posted another.
        g_running.swap(g_queue);
    }
    // Actions run in the order posted. One posted by a running action goes to g_queue and waits
    // for the next drain.
    for (auto& a : g_running) a();
    g_running.clear();
}

void Application::ResetForTests() {
    // The data path is copied out because the assignment below overwrites it; it alone survives
    // the reset.
    std::string path = S().dataPath;
    S() = AppState{};
    S().dataPath = path;
    std::lock_guard<std::mutex> lock(g_queueMutex);
    g_queue.clear();
}

const std::string& SystemInfo::deviceUniqueIdentifier() { return S().deviceId; }
const std::string& SystemInfo::deviceModel() { return S().deviceModel; }
const std::string& SystemInfo::operatingSystem() { return S().os; }
void SystemInfo::SetDevice(std::string id, std::string model, std::string os) {
    S().deviceId = std::move(id);
    S().deviceModel = std::move(model);
    S().os = std::move(os);
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
float Screen::dpi() { return S().dpi; }
Rect Screen::safeArea() {
    // Until a safe area is set, the whole screen counts, following the resolution: after
    // SetResolution(720, 1280, ...) it is 0, 0, 720, 1280. Once set, the rectangle stays as given
    // when the resolution changes.
    if (!S().safeAreaSet) return Rect{0, 0, static_cast<float>(S().width), static_cast<float>(S().height)};
    return S().safeArea;
}
ScreenOrientation Screen::orientation() { return S().orientation; }
void Screen::SetResolution(int w, int h, float dpi) {
    S().width = w;
    S().height = h;
    S().dpi = dpi;
}
void Screen::SetSafeArea(Rect r) {
    S().safeArea = r;
    S().safeAreaSet = true;
}
void Screen::SetOrientation(ScreenOrientation o) {
    // Setting the current orientation again raises no event.
    if (S().orientation == o) return;
    // Stored before the event, so a handler that reads orientation() sees the new value.
    S().orientation = o;
    orientationChanged().Invoke(o);
}
Event<ScreenOrientation>& Screen::orientationChanged() {
    static Event<ScreenOrientation>& e = *new Event<ScreenOrientation>();
    return e;
}

}  // namespace engine
