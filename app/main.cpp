// arvelle: boots a scene headless and runs frames on a virtual clock.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/CampaignRun.h"
#include "engine/Application.h"
#include "engine/ContentCheck.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "platform/ads/MobileAds.h"

namespace {
void Usage() {
    std::printf(
        "usage: arvelle [options]\n"
        "  --scene NAME       scene to run after the start-up scene \"Init\" (default Init)\n"
        "  --play W L         play level L of world W of the campaign with the scripted player;\n"
        "                     exits 0 when the level is completed (--frames caps the run)\n"
        "  --frames N         run N frames, then stop (default: until the game quits)\n"
        "  --seed S           seed every random generator with S\n"
        "  --data-dir DIR     folder of the local stores\n"
        "  --realtime         pace frames to the wall clock\n"
        "  --platform P       android, ios, editor or windows-editor (default android)\n"
        "  --quiet            print errors only\n"
        "  --ads BEHAVIOUR    what ads do: complete (default), skip, fail or nofill\n"
        "  --check-content    load every scene, template and asset, report problems, exit\n"
        "  --help             this text\n");
}

bool ParseInt(const char* s, long long& out) {
    char* end = nullptr;
    out = std::strtoll(s, &end, 10);
    return end && *end == '\0' && end != s;
}
}  // namespace

int main(int argc, char** argv) {
    // Progress lines and log lines appear in order even when the output is piped.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string scene = "Init";
    long long frames = -1;
    bool checkContent = false;
    long long playWorld = 0, playLevel = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "arvelle: %s needs a value\n", what);
                std::exit(2);
            }
            return argv[++i];
        };
        long long n = 0;
        if (a == "--help" || a == "-h") {
            Usage();
            return 0;
        } else if (a == "--scene") {
            scene = next("--scene");
        } else if (a == "--play") {
            if (!ParseInt(next("--play"), playWorld) || !ParseInt(next("--play"), playLevel) || playWorld < 1 ||
                playLevel < 1) {
                std::fprintf(stderr, "arvelle: --play takes a world and a level number, from 1\n");
                return 2;
            }
        } else if (a == "--frames") {
            if (!ParseInt(next("--frames"), n) || n < 0) {
                std::fprintf(stderr, "arvelle: --frames takes a whole number\n");
                return 2;
            }
            frames = n;
        } else if (a == "--seed") {
            if (!ParseInt(next("--seed"), n)) {
                std::fprintf(stderr, "arvelle: --seed takes a whole number\n");
                return 2;
            }
            engine::RandomSeed::SetProgramSeed(static_cast<uint64_t>(n));
        } else if (a == "--data-dir") {
            engine::Application::SetPersistentDataPath(next("--data-dir"));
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
        } else if (a == "--ads") {
            if (!platform::ads::MobileAds::UseBehaviour(next("--ads"))) {
                std::fprintf(stderr, "arvelle: --ads takes complete, skip, fail or nofill\n");
                return 2;
            }
        } else if (a == "--quiet") {
            engine::Debug::SetPrintLevel(engine::LogType::Error);
        } else if (a == "--check-content") {
            checkContent = true;
        } else {
            std::fprintf(stderr, "arvelle: unknown option %s (see --help)\n", a.c_str());
            return 2;
        }
    }

    if (checkContent) {
        auto errors = engine::ContentCheck::Run();
        for (auto& e : errors) std::fprintf(stderr, "content: %s\n", e.c_str());
        std::printf("content check: %d files, %zu problems\n", engine::ContentCheck::filesChecked(), errors.size());
        return errors.empty() ? 0 : 1;
    }

    if (playWorld > 0) {
        std::printf("arvelle: seed %llu, campaign world %lld level %lld\n",
                    static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()), playWorld, playLevel);
        engine::Player::Boot("Init");
        engine::Player::Step();
        // A day of game time unless --frames says otherwise.
        const long long cap = frames >= 0 ? frames : 60LL * 60 * 60 * 24;
        const arvelle::RunSummary run = arvelle::PlayCampaignRun(static_cast<int>(playWorld),
                                                                 static_cast<int>(playLevel), cap, true);
        engine::Player::Quit();
        return run.result == arvelle::RunSummary::Result::Completed ? 0 : 1;
    }

    std::printf("arvelle: seed %llu, scene %s\n", static_cast<unsigned long long>(engine::RandomSeed::ProgramSeed()),
                scene.c_str());
    if (!engine::SceneManager::SceneExists(scene)) {
        std::fprintf(stderr, "arvelle: scene not found: %s\n", scene.c_str());
        return 1;
    }
    // Every scene relies on the persistent managers of the start-up scene: boot it first.
    long long ran = 0;
    engine::Player::Boot("Init");
    if (scene != "Init") {
        engine::Player::Step();
        ++ran;
        engine::SceneManager::LoadScene(scene);
    }
    while ((frames < 0 || ran < frames) && !engine::Application::quitRequested()) {
        engine::Player::Step();
        ++ran;
    }
    engine::Player::Quit();
    std::printf("arvelle: ran %lld frames, %.2f s of game time, active scene %s\n", ran,
                engine::Time::timeAsDouble(), engine::SceneManager::GetActiveScene()->name().c_str());
    return 0;
}
