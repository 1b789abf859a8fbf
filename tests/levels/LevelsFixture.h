/*
 * Wraps each level test in an engine start and stop, with the sheet data and saves reset on both
 * sides so that nothing carries over. The helpers put a bare Level or World on a new object whose
 * name serves as its sheet key.
 */
#pragma once
// A clean engine with a temporary save folder; worlds and levels built in code.
#include <string>

#include "engine/GameObject.h"
#include "foundation/MetaData.h"
#include "foundation/SaveGeneric.h"
#include "levels/Level.h"
#include "levels/World.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace testsupport {

class LevelsTest : public EngineTest {
protected:
    explicit LevelsTest(std::string fixtures = "tests/levels/fixtures") : EngineTest(std::move(fixtures)) {}
    void SetUp() override {
        EngineTest::SetUp();
        MetaData::ResetForTests();
        Save::Generic::ResetForTests();
    }
    void TearDown() override {
        // Saves are reset while the engine still runs, the sheet data only after it has stopped.
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
        MetaData::ResetForTests();
    }
    static Level* MakeLevel(const std::string& name) { return engine::GameObject::Create(name)->AddComponent<Level>(); }
    static World* MakeWorld(const std::string& name) { return engine::GameObject::Create(name)->AddComponent<World>(); }

    TempDataDir data;
};

}  // namespace testsupport
