/*
 * Pairs each world identifier with the objects that can dress its start point. Initialize reads
 * the current world, so the world has to be set before the call.
 */
#pragma once
// Alternative decorations of a run's start point, per world.
#include <vector>

#include "engine/Reflection.h"
#include "foundation/SingletonBehaviour.h"
#include "levels/World.h"

class GameStartAreas : public SingletonBehaviour<GameStartAreas> {
    ENGINE_TYPE(GameStartAreas, engine::MonoBehaviour)
public:
    struct Setup {
        ENGINE_RECORD(Setup)
    public:
        ::World::IDENTIFIER World = ::World::IDENTIFIER::Forest;
        std::vector<engine::Ref<engine::GameObject>> StartAreas;
        static void Reflect(engine::TypeBuilder<Setup>& t) { t.field("World", &Setup::World).field("StartAreas", &Setup::StartAreas); }
    };

    // The order matters when no world is current: the first entry is then used.
    std::vector<Setup> m_definitions;

    void Initialize();

    static void Reflect(engine::TypeBuilder<GameStartAreas>& t) { t.field("m_definitions", &GameStartAreas::m_definitions); }
};
