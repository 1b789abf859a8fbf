/*
 * Tells a moving headless run from a stuck one by comparing snapshots of its progress. Take builds
 * a snapshot from the run's counters and the live world, Check restarts the clock when it differs
 * from the stored one, and Report puts the current state into text. Changes are seen only when
 * Check is called, so the calls have to keep coming while the run plays.
 */
#include "app/RunWatchdog.h"

#include <cstdio>

#include "app/CampaignRun.h"
#include "combat/Character.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "foundation/GameManager.h"
#include "hero/PlayerIngame.h"
#include "hero/PlayerRangeDetection.h"
#include "levels/Arena.h"
#include "levels/ArenaManager.h"
#include "levels/LevelRoom.h"
#include "ui/Popup.h"

namespace arvelle {

namespace {
// Quest is reported as "boss"; a mode outside the three cases gives "none".
const char* SceneModeName(GameManager::SCENEMODE mode) {
    switch (mode) {
        case GameManager::SCENEMODE::Open: return "open";
        case GameManager::SCENEMODE::Battle: return "battle";
        case GameManager::SCENEMODE::Quest: return "boss";
    }
    return "none";
}

std::string Position(const engine::GameObject* g) {
    const engine::Vector3 p = g->transform()->position();
    char text[64];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", p.x, p.y, p.z);
    return text;
}

// Multiplying after the xor makes the result depend on the order in which values are mixed in, not
// just on which values they are.
uint64_t Mix(uint64_t h, uint64_t v) { return (h ^ v) * 1099511628211ull; }

int LiveEnemies() {
    int n = 0;
    for (const Character* c : engine::World::FindObjectsOfType<Character>())
        if (c->Alive && !c->IsPlayer) ++n;
    return n;
}
}  // namespace

RunWatchdog::RunWatchdog(double spanSeconds) : m_span(spanSeconds) {}

RunWatchdog::Mark RunWatchdog::Take(const RunSummary& run) {
    Mark m;
    m.rooms = run.roomsEntered;
    m.arenasCleared = run.arenasCleared;
    m.levelUps = run.levelUps;
    m.enemies = LiveEnemies();
    // The arena's address serves only as an identity to compare and is not followed later. It
    // stays 0 when there is no manager.
    if (const ArenaManager* arenas = ArenaManager::Instance())
        m.arena = reinterpret_cast<uintptr_t>(arenas->CurrentArena.get());
    // With no popup open this start value is kept as it is; each open popup then mixes in its
    // address, so swapping one popup for another also shows as progress.
    m.popups = 14695981039346656037ull;
    for (const Popup* p : engine::World::FindObjectsOfType<Popup>())
        if (p->IsOpen()) m.popups = Mix(m.popups, reinterpret_cast<uintptr_t>(p));
    return m;
}

bool RunWatchdog::Check(const RunSummary& run) {
    if (m_span <= 0) return true;
    const double now = engine::Time::unscaledTimeAsDouble();
    const Mark mark = Take(run);
    // A fresh m_mark holds counts of -1, which counters starting at 0 do not match, so the first
    // call lands here and starts the clock at its own time.
    if (!(mark == m_mark)) {
        m_mark = mark;
        m_since = now;
        return true;
    }
    // With a span of 180 and the last change at 40 s, this is true at 219 s and false from 220 s
    // on.
    return now - m_since < m_span;
}

// Apart from the counters in run, everything is read from the world at the time of the call, not
// from m_mark, so call it before the scene is torn down.
std::string RunWatchdog::Report(const RunSummary& run) const {
    std::string out = "no progress for " + std::to_string(static_cast<int>(m_span)) + " s of simulated time\n";
    out += "  scene mode: " + std::string(SceneModeName(GameManager::SceneMode())) + "\n";
    if (const PlayerIngame* hero = PlayerIngame::Instance()) {
        // Stays empty when no Character is found under the hero, which leaves the health out of
        // the line.
        char health[64] = "";
        if (const auto* body = hero->gameObject()->GetComponentInChildren<Character>())
            std::snprintf(health, sizeof health, ", health %.0f of %.0f", body->Health, body->MaxHealth);
        out += "  hero: at " + Position(hero->gameObject()) + health + "\n";
        // A hero without a detection component is reported like one with no enemy near: target
        // "none".
        const Character* target = hero->Detection ? hero->Detection->NearestCharacter.get() : nullptr;
        out += "  target: " +
               (target ? target->gameObject()->name() + " at " + Position(target->gameObject()) : std::string("none")) +
               "\n";
    } else {
        out += "  hero: none\n";
    }
    std::string popups;
    for (const Popup* p : engine::World::FindObjectsOfType<Popup>())
        if (p->IsOpen()) popups += (popups.empty() ? "" : ", ") + p->gameObject()->name();
    out += "  open popups: " + (popups.empty() ? std::string("none") : popups) + "\n";
    const LevelRoom* room = HeroRoom();
    out += "  room: " + (room ? room->ID : std::string("none")) + " (" + std::to_string(run.roomsEntered) + " entered, " +
           std::to_string(run.arenasCleared) + " arenas cleared)\n";
    out += "  enemies alive: " + std::to_string(LiveEnemies());
    if (const ArenaManager* arenas = ArenaManager::Instance())
        out += ", current arena: " + (arenas->CurrentArena ? arenas->CurrentArena->gameObject()->name() : std::string("none"));
    out += "\n";
    return out;
}

}  // namespace arvelle
