#include "app/CampaignRun.h"

#include <cstdio>
#include <map>

#include "app/RunWatchdog.h"
#include "app/ScriptedPlayer.h"
#include "economy/Item.h"
#include "economy/Items.h"
#include "economy/Loot.h"
#include "economy/PlayerInventory.h"
#include "economy/XPLevels.h"
#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "foundation/GenericGameEvents.h"
#include "foundation/Initializer.h"
#include "foundation/SceneController.h"
#include "hero/PlayerIngame.h"
#include "hero/Skill.h"
#include "hero/SkillManager.h"
#include "levels/Level.h"
#include "levels/LevelManager.h"
#include "levels/LevelRoom.h"
#include "levels/World.h"
#include "levels/WorldManager.h"
#include "ui/Popup_LevelEnd.h"

namespace arvelle {

namespace {
// Frames played after the result: at most kEndFrames, or a second once the level-end popup is open.
constexpr int64_t kEndFrames = 300;
constexpr int64_t kEndFramesShown = 60;

const char* RoomTypeName(LevelRoom::TYPE t) {
    switch (t) {
        case LevelRoom::TYPE::Battle: return "battle";
        case LevelRoom::TYPE::Reward: return "reward";
        case LevelRoom::TYPE::Quest: return "boss";
        case LevelRoom::TYPE::Miniboss: return "miniboss";
        case LevelRoom::TYPE::Exploration: return "exploration";
        case LevelRoom::TYPE::Custom: return "custom";
        case LevelRoom::TYPE::Fairy: return "fairy";
        case LevelRoom::TYPE::Adventure: return "adventure";
        case LevelRoom::TYPE::Gate: return "gate";
    }
    return "room";
}

// Follows the run and prints its steps as they happen.
class RunLog {
public:
    RunLog(RunSummary& summary, bool print) : m_summary(summary), m_print(print) {
        m_tokens.emplace_back(&GenericGameEvents::BattleArenaCompleted,
                              GenericGameEvents::BattleArenaCompleted.Subscribe([this] {
                                  ++m_summary.arenasCleared;
                                  Say("arena cleared (" + std::to_string(m_summary.arenasCleared) + ")");
                              }));
        m_tokens.emplace_back(&GenericGameEvents::LevelCompleted, GenericGameEvents::LevelCompleted.Subscribe([this] {
            m_summary.result = RunSummary::Result::Completed;
        }));
        m_tokens.emplace_back(&GenericGameEvents::GameOver, GenericGameEvents::GameOver.Subscribe([this] {
            m_summary.result = RunSummary::Result::GameOver;
        }));
        m_tokens.emplace_back(&XPLevels::_OnLevelUp, XPLevels::_OnLevelUp.Subscribe([this] {
            ++m_summary.levelUps;
            const XPLevels* xp = XPLevels::Instance();
            Say("level up: run level " + std::to_string(xp ? xp->CurrentLevelIndex + 1 : 0));
        }));
    }
    ~RunLog() {
        for (auto& [event, token] : m_tokens) event->Unsubscribe(token);
    }
    RunLog(const RunLog&) = delete;
    RunLog& operator=(const RunLog&) = delete;

    // Per-frame checks for what raises no event: rooms and skills.
    void Poll() {
        {
            LevelRoom* room = HeroRoom();
            if (room && room != m_room.get()) {
                m_room = room;
                ++m_summary.roomsEntered;
                Say("room " + std::to_string(m_summary.roomsEntered) + " entered: " + room->ID + " (" +
                    RoomTypeName(room->Type()) + ")");
            }
        }
        if (const SkillManager* skills = SkillManager::Instance()) {
            int total = 0;
            for (const auto& data : skills->PlayerSkills) total += data.Quantity;
            if (total > m_skillPoints) {
                // The entry that grew is the one taken.
                for (const auto& data : skills->PlayerSkills) {
                    const int before = m_skillCounts.count(data.Skill) ? m_skillCounts[data.Skill] : 0;
                    if (data.Skill && data.Quantity > before) {
                        m_summary.skillsTaken.push_back(data.Skill->ID());
                        Say("skill taken: " + data.Skill->ID() + " (x" + std::to_string(data.Quantity) + ")");
                    }
                }
            }
            m_skillPoints = total;
            m_skillCounts.clear();
            for (const auto& data : skills->PlayerSkills) m_skillCounts[data.Skill] = data.Quantity;
        }
    }

    void Say(const std::string& line) const {
        if (m_print) std::printf("[%8.2f s] %s\n", engine::Time::timeAsDouble(), line.c_str());
    }

private:
    RunSummary& m_summary;
    bool m_print;
    std::vector<std::pair<engine::Event<>*, engine::EventToken>> m_tokens;
    engine::Ref<LevelRoom> m_room;
    int m_skillPoints = 0;
    std::map<const Skill*, int> m_skillCounts;
};
}  // namespace

const char* ResultName(RunSummary::Result result) {
    switch (result) {
        case RunSummary::Result::NotStarted: return "not started";
        case RunSummary::Result::Completed: return "level completed";
        case RunSummary::Result::GameOver: return "game over";
        case RunSummary::Result::FrameCap: return "frame cap reached";
        case RunSummary::Result::Stalled: return "stopped by the watchdog";
        case RunSummary::Result::LoadFailed: return "a scene did not load";
    }
    return "?";
}

LevelRoom* HeroRoom() {
    const PlayerIngame* hero = PlayerIngame::Instance();
    LevelManager* level = LevelManager::Instance();
    if (!hero || !level) return nullptr;
    const float z = hero->transform()->position().z;
    for (const auto& room : level->m_levelRooms)
        if (room && room->m_startNode && room->m_endNode && room->m_startNode->position().z <= z &&
            z < room->m_endNode->position().z)
            return room.get();
    return nullptr;
}

bool StartCampaignRun(int worldNumber, int levelNumber) {
    Items* items = Items::Instance();
    if (!items) {
        engine::Debug::LogError("Run start: no item registry; is \"Init\" loaded?");
        return false;
    }
    ::World* world = nullptr;
    for (const auto& w : WorldManager::m_worlds)
        if (w && w->Index() == worldNumber) world = w.get();
    if (!world) {
        engine::Debug::LogError("Run start: no world " + std::to_string(worldNumber));
        return false;
    }
    if (levelNumber < 1 || levelNumber > static_cast<int>(world->Levels.size()) || !world->Levels[levelNumber - 1]) {
        engine::Debug::LogError("Run start: world " + std::to_string(worldNumber) + " has no level " +
                                std::to_string(levelNumber));
        return false;
    }
    PlayerInventory::Initialize();
    if (items->DefaultCharacter) PlayerInventory::SetItemCount(items->DefaultCharacter.get(), 1);
    Initializer::EnsurePlayerHasDefaultItems();
    WorldManager::SetWorld(world);
    WorldManager::SetLevel(world->Levels[levelNumber - 1].get());
    GameManager::SetGameMode(GameManager::GAMEMODE::Default);
    SceneController::LoadGame();
    return true;
}

RunSummary PlayCampaignRun(int world, int level, int64_t maxFrames, bool print, double watchdogSeconds,
                           ScriptedPlayer::ReviveChoice revive) {
    RunSummary summary;
    RunLog log(summary, print);
    // A scene that does not load ends the run at once: what is left of it cannot be played.
    std::string failedScene;
    const engine::EventToken loadFailed = engine::SceneManager::sceneLoadFailed().Subscribe(
        [&failedScene](const std::string& name) {
            if (failedScene.empty()) failedScene = name;
        });
    struct Leave {
        engine::EventToken token;
        ~Leave() { engine::SceneManager::sceneLoadFailed().Unsubscribe(token); }
    } leave{loadFailed};
    if (!StartCampaignRun(world, level)) return summary;
    if (print)
        std::printf("run: world %d level %d (%s)\n", world, level,
                    WorldManager::Level() ? WorldManager::Level()->ID().c_str() : "?");
    ScriptedPlayer player(revive);
    RunWatchdog watchdog(watchdogSeconds);
    const double start = engine::Time::timeAsDouble();
    int64_t endFrames = 0;
    for (; summary.frames < maxFrames; ++summary.frames) {
        if (!failedScene.empty()) {
            summary.result = RunSummary::Result::LoadFailed;
            summary.stopReport = "scene " + failedScene + " did not load";
            engine::Debug::LogError("Run stopped: " + summary.stopReport);
            break;
        }
        if (summary.result != RunSummary::Result::NotStarted) {
            // The result is in: let the level-end popup open, then stop.
            bool shown = false;
            for (const Popup_LevelEnd* p : engine::World::FindObjectsOfType<Popup_LevelEnd>()) shown |= p->IsOpen();
            if (++endFrames > kEndFrames || (shown && endFrames > kEndFramesShown)) break;
        } else if (!watchdog.Check(summary)) {
            summary.result = RunSummary::Result::Stalled;
            summary.stopReport = watchdog.Report(summary);
            break;
        }
        player.Tick();
        engine::Player::Step();
        log.Poll();
    }
    player.Release();
    if (summary.result == RunSummary::Result::NotStarted) summary.result = RunSummary::Result::FrameCap;
    summary.simulatedSeconds = engine::Time::timeAsDouble() - start;
    summary.lootGranted = Loot::Granted();
    summary.adFailedNotices = player.AdFailedNotices();
    for (const ItemData& entry : Loot::Current)
        summary.loot.emplace_back(entry.Item ? entry.Item->ID() : std::string("?"), entry.Quantity);
    if (print) {
        std::printf("loot %s:", summary.lootGranted ? "granted" : "not granted");
        if (summary.loot.empty()) std::printf(" nothing");
        for (const auto& [id, quantity] : summary.loot) std::printf(" %s x%d", id.c_str(), quantity);
        std::printf("\nresult: %s after %.2f s simulated (%lld frames): %d rooms, %d arenas cleared, %d level-ups\n",
                    ResultName(summary.result), summary.simulatedSeconds, static_cast<long long>(summary.frames),
                    summary.roomsEntered, summary.arenasCleared, summary.levelUps);
        if (summary.result == RunSummary::Result::Stalled) std::printf("%s", summary.stopReport.c_str());
    }
    return summary;
}

}  // namespace arvelle
