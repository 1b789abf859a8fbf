/*
 * Declares three classes made only of static members, so device and process state exists once per
 * process and needs no instance. Most facts come as a getter and a matching setter, and a caller
 * sees whatever was set last. Screen feeds the rest of the engine: Camera takes its pixel size and
 * default aspect from it, and Canvas sizes its root rectangle by it, each reading at the moment of
 * use.
 */
#pragma once
// Device and process facts, set by the runner (or a test) and read by game code.
#include <functional>
#include <string>
#include <vector>
#include "engine/Event.h"
#include "engine/Math.h"

namespace engine {

enum class RuntimePlatform { Android, IPhonePlayer, OSXEditor, WindowsEditor, LinuxPlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };
enum class SystemLanguage { English, German, French, Spanish, Italian, Portuguese, Russian, Japanese, Korean, ChineseSimplified, Polish, Norwegian, Swedish, Unknown };
// The numbers are written out, so entries can be reordered without changing the value behind a
// name.
enum class ScreenOrientation { Unknown = 0, Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

class Application {
public:
    static RuntimePlatform platform();
    static void SetPlatform(RuntimePlatform p);
    static bool isEditor();
    static bool isMobilePlatform();
    // Returned by reference, like the other strings here: copy it if the old text is still needed
    // after a later set.
    static const std::string& version();
    static void SetVersion(std::string v);
    static const std::string& identifier();
    static bool isDebugBuild();
    static void SetDebugBuild(bool d);
    static SystemLanguage systemLanguage();
    static void SetSystemLanguage(SystemLanguage l);
    static NetworkReachability internetReachability();
    static void SetInternetReachability(NetworkReachability r);
    // A constant, so a branch for the non-playing case never runs.
    static bool isPlaying() { return true; }
    static bool isFocused();

    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Folder of the local stores; set from --data-dir.
    static const std::string& persistentDataPath();
    static void SetPersistentDataPath(std::string path);

    static void OpenURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();
    static void Quit();
    static bool quitRequested();

    // Thread-safe: runs the action on the main thread at the start of the next frame.
    static void PostToMainThread(std::function<void()> action);
    static void DrainMainThreadQueue();

    static void ResetForTests();
    static void SetFocused(bool f);
    static void ClearQuitRequest();
};

class SystemInfo {
public:
    static const std::string& deviceUniqueIdentifier();
    static const std::string& deviceModel();
    static const std::string& operatingSystem();
    static void SetDevice(std::string uniqueId, std::string model, std::string os);
};

class Screen {
public:
    // Camera divides width by height when it has no aspect of its own: 1920 by 1080 gives about
    // 1.78, and a height of 0 gives 1.
    static int width();
    static int height();
    static float dpi();
    static Rect safeArea();
    static ScreenOrientation orientation();
    static void SetResolution(int width, int height, float dpi);
    static void SetSafeArea(Rect r);
    static void SetOrientation(ScreenOrientation o);
    // Raised by SetOrientation when the orientation changes.
    static Event<ScreenOrientation>& orientationChanged();
};

}  // namespace engine
