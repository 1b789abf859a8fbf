// arvelle: boots a scene headless and runs frames on a virtual clock.
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "app/CampaignRun.h"
#include "app/DebugStart.h"
#include "app/DeviceOptions.h"
#include "app/RunWatchdog.h"
#include "app/ScriptedPlayer.h"
#include "foundation/Initializer.h"
#include "services/ServicesStore.h"
#include "economy/DailyLoginRewardManager.h"
#include "engine/Application.h"
#include "engine/ContentCheck.h"
#include "engine/LocalStore.h"
#include "engine/Log.h"
#include "engine/Navigation.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "menus/UI_InitScene.h"
#include "platform/analytics/CollectorClient.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/DeviceIdentity.h"
#include "platform/backend/WebRequest.h"
#include "platform/remote_config/RemoteConfigClient.h"
#include "services/Server.h"
#include "platform/ads/MobileAds.h"

namespace {
// Help that was asked for uses the default stream, while Refuse passes stderr. The exit codes
// described for --road and --play come from the branches in RunArvelle, so a change there needs
// one here too.
void Usage(std::FILE* out = stdout) {
    std::fprintf(out,
        "usage: arvelle [options]\n"
        "  --scene NAME       scene to run after the start-up scene \"Init\" (default Init)\n"
        "  --road             play the whole game with the scripted player: the start-up (consent\n"
        "                     accepted), the tutorial when not finished, the menu (its popups answered,\n"
        "                     its guidance followed), the next level from the play button, and back to\n"
        "                     the menu; on a fresh data folder it then leaves the next level mid-way,\n"
        "                     starts the game again and declines the resume offer; the zone is UTC and\n"
        "                     the embedded services' clock reads noon; exits 0 when the menu is back\n"
        "                     after a completed level (or the declined resume), 1 when the level is\n"
        "                     lost, the restart offers no resume or --frames caps the road, 3 when\n"
        "                     the watchdog stops it, 4 when a scene does not load or\n"
        "                     the menu has no play button, 5 when the application is outdated\n"
        "  --play W L         play level L of world W of the campaign with the scripted player, after\n"
        "                     the start-up (consent accepted) and in place of its choice of scene;\n"
        "                     exits 0 when the level is completed, 1 when it is lost or --frames\n"
        "                     caps it, 3 when the watchdog stops it, 4 when it cannot start or a\n"
        "                     scene does not load\n"
        "  --watchdog S       stop a --play run without progress for S seconds of simulated time\n"
        "                     (default 180, 0 never)\n"
        "  --frames N         run N frames, then stop (default: until the game quits);\n"
        "                     a scene that does not load stops the run with exit code 4\n"
        "  --seed S           seed every random generator with S (0 to 18446744073709551615)\n"
        "  --data-dir DIR     folder of the local stores\n"
        "  --realtime         pace frames to the wall clock\n"
        "  --platform P       android, ios, editor or windows-editor (default android)\n"
        "  --services URL     use running local services (arvelle-services) instead of starting them\n"
        "                     in this process (default: embedded, data in the data folder's services/)\n"
        "  --quiet            print errors only\n"
        "  --ads BEHAVIOUR    what ads do: complete (default), skip, fail or nofill\n"
        "  --debug            a debug run: the debug menu and the cheats are present; with --scene\n"
        "                     of a room, that room is played as a run from its debug starter\n"
        "  --road-restarted   (set by --road when it starts the game again after closing it in the\n"
        "                     middle of a level; the services' clock is then a day later)\n"
        "  --check-content    load every scene, template and asset, report problems, exit\n"
        "  --bake-navmesh DIR write every navigation tile the run builds to DIR, as the files the\n"
        "                     resources folder NavMesh ships so that rooms need no build on their frame\n"
        "  --help             this text\n");
    std::printf("%s", arvelle::DeviceOptionsUsage());
}

// A whole decimal number within [min, max]; false for anything else (no truncation, no saturation).
template <class T>
bool ParseNumber(const char* s, T& out, T min, T max) {
    const char* end = s + std::strlen(s);
    // from_chars does not accept a plus sign, so it is skipped by hand, but not in front of a
    // minus, or "+-5" would pass as -5.
    if (*s == '+' && s[1] != '-') ++s;
    T v{};
    // Reports overflow as an error instead of clamping, and stops at the first character that does
    // not fit: for "12x" stop is not end, so the text is refused. For an unsigned T a minus sign
    // is refused as well.
    auto [stop, ec] = std::from_chars(s, end, v);
    if (ec != std::errc() || stop != end || stop == s || v < min || v > max) return false;
    // Written only on success, so a caller's default survives a refused text.
    out = v;
    return true;
}

// Both bounds are inclusive: --play passes 1 as the lower one, so 0 is refused and 1 accepted.
bool ParseInt(const char* s, long long& out, long long min = std::numeric_limits<long long>::min(),
              long long max = std::numeric_limits<long long>::max()) {
    return ParseNumber(s, out, min, max);
}

// Says so when a store could not be written: the session's progress is not (all) on disk.
void WarnUnsaved(const char* what) {
    // Called after Boot, to warn before anything is played, and again after Quit. It writes to
    // stderr directly, so --quiet does not silence it, and prints nothing when the list is empty.
    for (const std::string& store : engine::LocalStore::Unsaved())
        std::fprintf(stderr, "arvelle: warning: %s: %s\n", what, store.c_str());
}

// The road's clocks, so that it plays the same at any hour: the zone is UTC and the embedded
// services' clock reads noon (UTC) of the day it starts, a day later for the road's restart;
// the calendar's local clock is then the services' clock in that zone.
void PinRoadClocks(services::Server* server, bool nextDay) {
    // The 1 replaces a zone already set in the environment, and tzset makes the C library take it
    // over at once. This happens even without an embedded server.
    setenv("TZ", "UTC", 1);
    tzset();
    if (!server) return;
    constexpr int64_t kDay = 24 * 60 * 60;
    const int64_t now = server->Now();
    // The whole-number division drops the time of day. For now = 200000 the day began at 172800,
    // noon is 216000 and the clock is moved by 16000; with nextDay the result is 302400. After
    // noon the difference is negative.
    const int64_t noon = (now / kDay) * kDay + kDay / 2 + (nextDay ? kDay : 0);
    server->AdvanceClock(noon - now);
    // The lambda keeps the plain server pointer, which is why the restart branch in RunArvelle
    // clears these clocks before it destroys the server.
    DailyLoginRewardManager::SetClocksForTests({nullptr, [server] { return server->Now(); }});
}

// Starts this program again with the same options and --road-restarted, as a player reopens
// the game; returns only when that fails.
int RestartRoad(int argc, char** argv) {
    // A copy, so that the flag can be added behind the options given; the closing null is what
    // execv needs to find the end.
    std::vector<char*> args(argv, argv + argc);
    static char restarted[] = "--road-restarted";
    args.push_back(restarted);
    args.push_back(nullptr);
    // execv replaces the process without flushing the C streams, so text still in their buffers
    // would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    // Names the running program itself, whatever argv[0] or the working folder say. On success
    // nothing after this line runs, nor does the shutdown in main, so the caller has already quit
    // the player and destroyed the embedded server.
    execv("/proc/self/exe", args.data());
    std::fprintf(stderr, "arvelle: the game could not be started again: %s\n", std::strerror(errno));
    return 1;
}

// A refused option: the reason and the usage text, exit code 2.
int Refuse(const std::string& reason) {
    // The code is returned rather than passed to exit, so a refusal still goes through the
    // shutdown in main.
    std::fprintf(stderr, "arvelle: %s\n", reason.c_str());
    Usage(stderr);
    return 2;
}
int RunArvelle(int argc, char** argv);
}  // namespace

// The work sits in RunArvelle so that each of its returns, early or late, reaches the shutdown
// below. By then its locals are gone too, the embedded server among them.
int main(int argc, char** argv) {
    const int status = RunArvelle(argc, argv);
    // Stop every service and its worker threads before static objects go: an analytics sender still posting
    // while the process exits wrote into destroyed state.
    engine::EngineReset::ResetAll();
    platform::WebRequest::Shutdown();
    return status;
}

namespace {
// Reads the options, starts the services and then takes one of three courses: the road, one
// campaign level, or a plain scene. Seed, data folder and platform are applied while the options
// are read, so they hold before the services and Boot start; the choice of course is only
// remembered and acted on afterwards.
int RunArvelle(int argc, char** argv) {
    // Progress lines and log lines appear in order even when the output is piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string scene = "Init";
    // Negative means that --frames was not given, since 0 is a limit the user may ask for.
    long long frames = -1;
    bool checkContent = false;
    // Zero means that --play was not given, as both numbers are refused below 1.
    long long playWorld = 0, playLevel = 0;
    bool road = false;
    long long watchdog = static_cast<long long>(arvelle::RunWatchdog::kDefaultSpanSeconds);
    std::string servicesUrl;
    bool debugRun = false;
    bool roadRestarted = false;
    // May still be null after StartServices. The road then leaves the services' clock alone and
    // does without the look-up in their store.
    std::unique_ptr<services::Server> embeddedServices;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "arvelle: %s needs a value\n", what);
                // The lambda has to return a text and cannot make RunArvelle return, so it ends
                // the process. The services are started only after all options are read.
                std::exit(2);
            }
            // Moves the loop's own index, so the value is not read as an option on the next pass.
            // A value that begins with dashes is taken as it stands.
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--scene") {
            scene = next("--scene");
        } else if (a == "--road") {
            road = true;
        } else if (a == "--road-restarted") {
            roadRestarted = true;
        } else if (a == "--play") {
            const char* w = next("--play");
            const char* l = next("--play");
            // The upper bound is that of int because both numbers are cast to int when the level
            // is started. Both values are fetched before either is checked.
            if (!ParseInt(w, playWorld, 1, std::numeric_limits<int>::max()) ||
                !ParseInt(l, playLevel, 1, std::numeric_limits<int>::max()))
                return Refuse("--play takes a world and a level number, from 1");
        } else if (a == "--frames") {
            if (!ParseInt(next("--frames"), n, 0)) return Refuse("--frames takes a whole number, from 0");
            frames = n;
        } else if (a == "--watchdog") {
            if (!ParseInt(next("--watchdog"), watchdog, 0, 1000000000))
                return Refuse("--watchdog takes a number of seconds, from 0");
        } else if (a == "--seed") {
            uint64_t seed = 0;
            if (!ParseNumber<uint64_t>(next("--seed"), seed, 0, std::numeric_limits<uint64_t>::max()))
                return Refuse("--seed takes a whole number from 0 to 18446744073709551615");
            engine::RandomSeed::SetProgramSeed(seed);
        } else if (a == "--data-dir") {
            const std::string dir = next("--data-dir");
            if (dir.empty()) return Refuse("--data-dir takes a folder, not an empty text");
            engine::Application::SetPersistentDataPath(dir);
        } else if (a == "--realtime") {
            engine::Player::SetRealtime(true);
        } else if (a == "--platform") {
            std::string p = next("--platform");
            if (p == "android") engine::Application::SetPlatform(engine::RuntimePlatform::Android);
            else if (p == "ios") engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
            else if (p == "editor") engine::Application::SetPlatform(engine::RuntimePlatform::OSXEditor);
            else if (p == "windows-editor") engine::Application::SetPlatform(engine::RuntimePlatform::WindowsEditor);
            else {
                std::fprintf(stderr, "arvelle: unknown platform %s\n", p.c_str());
                return 2;
            }
        } else if (a == "--services") {
            servicesUrl = next("--services");
        } else if (a == "--ads") {
            if (!platform::ads::MobileAds::UseBehaviour(next("--ads"))) {
                std::fprintf(stderr, "arvelle: --ads takes complete, skip, fail or nofill\n");
                return 2;
            }
        } else if (a == "--quiet") {
            engine::Debug::SetPrintLevel(engine::LogType::Error);
        } else if (a == "--debug") {
            debugRun = true;
        } else if (a == "--check-content") {
            checkContent = true;
        } else if (a == "--bake-navmesh") {
            const std::string dir = next("--bake-navmesh");
            std::error_code ec;
            // The outcome of creating the folder is not tested here; the is_directory check that
            // follows decides, which also accepts a folder that was there before.
            if (!dir.empty()) std::filesystem::create_directories(dir, ec);
            if (dir.empty() || !std::filesystem::is_directory(dir, ec))
                return Refuse("--bake-navmesh takes a folder it can write to");
            engine::NavMesh::SetBakeFolder(dir);
        } else if (auto taken = arvelle::ParseDeviceOption(a, next); taken != arvelle::OptionResult::NotMine) {
            // An error ends the run with the same code as other refused options, while NotMine
            // lets the argument fall through to the unknown-option branch.
            if (taken == arvelle::OptionResult::Error) return 2;
        } else {
            std::fprintf(stderr, "arvelle: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    // Asked only after the whole command line is read, so the place of the option among the others
    // does not matter.
    if (arvelle::ListNotificationsRequested()) return arvelle::ListNotifications();

    // Ends before StartServices and Boot. The exit code is 1 as soon as one problem is listed,
    // however many files were read.
    if (checkContent) {
        auto errors = engine::ContentCheck::Run();
        for (auto& e : errors) std::fprintf(stderr, "content: %s\n", e.c_str());
        std::printf("content check: %d files, %zu problems\n", engine::ContentCheck::filesChecked(), errors.size());
        return errors.empty() ? 0 : 1;
    }

    if (!arvelle::StartServices(servicesUrl, embeddedServices)) return 1;

    if (road && playWorld > 0) return Refuse("--road and --play exclude each other");
    if (road) {
        std::printf("arvelle: seed %llu, the whole game from the start-up%s\n",
                    static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()),
                    roadRestarted ? ", started again the next day" : "");
        // Needs the server, so it follows StartServices, and comes before Boot so that the
        // start-up already runs on the pinned clocks.
        PinRoadClocks(embeddedServices.get(), roadRestarted);
        // Without --frames the cap is 60 frames a second for 24 hours, 5184000 frames.
        arvelle::RoadOptions options;
        options.restarted = roadRestarted;
        // A day of game time unless --frames says otherwise.
        options.maxFrames = frames >= 0 ? frames : 60LL * 60 * 60 * 24;
        options.watchdogSeconds = static_cast<double>(watchdog);
        // Set only when there is an embedded store. The plain pointer stays valid because
        // embeddedServices is kept until PlayRoad has returned.
        if (services::ServicesStore* store = embeddedServices ? embeddedServices->store() : nullptr)
            options.servicesValue = [store](const std::string& key) -> std::optional<std::string> {
                const auto rows = store->Query("SELECT value FROM player_data WHERE key = ?", {key});
                // A missing row or a value that is not text gives no value, which keeps "not
                // stored" apart from a stored empty text.
                if (rows.empty() || !rows.front().contains("value") || !rows.front()["value"].is_string())
                    return std::nullopt;
                return rows.front()["value"].get<std::string>();
            };
        engine::Player::Boot("Init");
        WarnUnsaved("this session cannot save its progress");
        const arvelle::RoadSummary summary = arvelle::PlayRoad(options);
        engine::Player::Quit();
        // Comes after Quit, so that a write that fails while the game quits is reported too.
        WarnUnsaved("progress of this session was not saved");
        std::printf("road: %s after %lld frames\n", arvelle::ResultName(summary.result),
                    static_cast<long long>(summary.frames));
        switch (summary.result) {
            case arvelle::RoadSummary::Result::ClosedMidLevel:
                // The clocks go first because their lambda reads the server. The server is then
                // destroyed by hand, since a successful restart never returns to let its
                // destructor run.
                DailyLoginRewardManager::SetClocksForTests({});
                embeddedServices.reset();
                return RestartRoad(argc, argv);
            case arvelle::RoadSummary::Result::MenuAfterRestart: return 0;
            case arvelle::RoadSummary::Result::MenuBack:
                // Being back in the menu is not enough for 0: the summary must also report the
                // loot in the inventory and the level as completed locally. The record on the
                // services counts only when servicesValue was set, as otherwise it cannot be
                // looked up.
                return summary.lootInInventory && summary.completedLocally &&
                               (!options.servicesValue || summary.completedOnServices)
                           ? 0
                           : 1;
            case arvelle::RoadSummary::Result::Stalled: return 3;
            case arvelle::RoadSummary::Result::LoadFailed:
            case arvelle::RoadSummary::Result::NoMenu: return 4;
            case arvelle::RoadSummary::Result::OutdatedVersion: return 5;
            default: return 1;
        }
    }

    if (playWorld > 0) {
        std::printf("arvelle: seed %llu, campaign world %lld level %lld\n",
                    static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()), playWorld, playLevel);
        // The real start-up runs; its launch starts the level in place of the tutorial or the menu.
        bool started = false, launched = false;
        // Set before Boot, because the launch at the end of the start-up calls it. Two flags are
        // kept so that a launch that never came can be told from one that ran but could not start
        // the level. Both are captured by reference and must live until RunBoot has returned.
        Initializer::DebugLaunch = [&] {
            launched = true;
            started = arvelle::StartCampaignRun(static_cast<int>(playWorld), static_cast<int>(playLevel));
        };
        engine::Player::Boot("Init");
        WarnUnsaved("this session cannot save its progress");
        // A day of game time unless --frames says otherwise.
        const long long cap = frames >= 0 ? frames : 60LL * 60 * 60 * 24;
        arvelle::ScriptedPlayer bootPlayer;
        int64_t bootFrames = 0;
        const arvelle::BootResult boot = arvelle::RunBoot(bootPlayer, cap, true, bootFrames);
        // Lifts a finger the start-up may have left down, so the level does not begin with a held
        // press.
        bootPlayer.Release();
        if (boot == arvelle::BootResult::OutdatedVersion) {
            std::printf("arvelle: the application is outdated; the outdated-version popup is shown\n");
            engine::Player::Quit();
            return 5;
        }
        // A boot that reports Launched without the hook having run counts as failed too. Reaching
        // the frame cap gives 1, as it does during play; other failures give 4.
        if (boot != arvelle::BootResult::Launched || !launched) {
            std::fprintf(stderr, "arvelle: the start-up did not launch\n");
            engine::Player::Quit();
            return boot == arvelle::BootResult::FrameCap ? 1 : 4;
        }
        if (!started) {
            engine::Player::Quit();
            return 4;
        }
        // The start-up and the level share one cap: with --frames 1000 and 200 frames spent on the
        // start-up, 800 are left to play.
        const arvelle::RunSummary run =
            arvelle::PlayCampaignRun(static_cast<int>(playWorld), static_cast<int>(playLevel), cap - bootFrames, true,
                                     static_cast<double>(watchdog), arvelle::ScriptedPlayer::ReviveChoice::Decline, true);
        engine::Player::Quit();
        WarnUnsaved("progress of this session was not saved");
        switch (run.result) {
            case arvelle::RunSummary::Result::Completed: return 0;
            case arvelle::RunSummary::Result::Stalled: return 3;
            case arvelle::RunSummary::Result::NotStarted:
            case arvelle::RunSummary::Result::LoadFailed: return 4;
            default: return 1;
        }
    }

    std::printf("arvelle: seed %llu, scene %s\n", static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()),
                scene.c_str());
    // Checked before Boot, so a mistyped name fails at once and not after the start-up.
    if (!engine::SceneManager::SceneExists(scene)) {
        std::fprintf(stderr, "arvelle: scene not found: %s\n", scene.c_str());
        return 1;
    }
    // A scene that does not load stops the run: what is left of it cannot run as authored.
    bool loadFailed = false;
    // Subscribed before Boot, so that a failure of the start-up scene is caught as well. Only the
    // first failing scene is printed; the flag ends the loop below and turns the exit code into 4.
    engine::SceneManager::sceneLoadFailed().Subscribe([&loadFailed](const std::string& name) {
        if (!loadFailed) std::fprintf(stderr, "arvelle: scene %s did not load; stopping\n", name.c_str());
        loadFailed = true;
    });
    // Every scene relies on the persistent managers of the start-up scene: boot it first.
    long long ran = 0;
    arvelle::StartupReport startup;
    engine::Player::Boot("Init");
    if (debugRun) arvelle::StartDebugRun(scene);
    WarnUnsaved("this session cannot save its progress");
    // The start-up scene gets one frame before the requested one is loaded. That frame counts:
    // with --frames 1 the loop below does not run at all.
    if (scene != "Init") {
        arvelle::StepFrame();
        ++ran;
        engine::SceneManager::LoadScene(scene);
    }
    // A negative limit switches the cap off. The conditions are read between frames, so a frame
    // that asks to quit is still finished and counted.
    while ((frames < 0 || ran < frames) && !engine::Application::quitRequested() && !loadFailed) {
        arvelle::StepFrame();
        startup.Poll();
        ++ran;
    }
    engine::Player::Quit();
    WarnUnsaved("progress of this session was not saved");
    std::printf("arvelle: ran %lld frames, %.2f s of game time, active scene %s\n", ran,
                engine::Time::timeAsDouble(), engine::SceneManager::GetActiveScene()->name().c_str());
    return loadFailed ? 4 : 0;
}
}  // namespace
