/*
 * Gives a test a reset engine, an optional resources root of its own and two lists of logged
 * messages. SetUp resets the engine, remembers the current root, switches it if a folder was given
 * and subscribes to the log; TearDown unsubscribes, resets again and puts the remembered root
 * back.
 */
#pragma once
// Base fixture: a clean engine, resources from a test folder, and a log recorder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/Resources.h"

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    // Resources come from tests/<folder>/fixtures unless a test points elsewhere.
    explicit EngineTest(std::string fixtures = "") : m_fixtures(std::move(fixtures)) {}
    void SetUp() override {
        engine::EngineReset::ResetAll();
        m_previousRoot = engine::Resources::Root();
        if (!m_fixtures.empty()) engine::Resources::SetRoot(std::string(ARVELLE_SOURCE_DIR) + "/" + m_fixtures);
        m_logToken = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                // Exceptions count as errors, so a test that expects an empty errors list fails on
                // either.
                if (t == engine::LogType::Error || t == engine::LogType::Exception) errors.push_back(m);
                else if (t == engine::LogType::Warning) warnings.push_back(m);
            });
    }
    void TearDown() override {
        // The handler captures this, so it has to go before the fixture does.
        engine::Debug::logMessageReceived().Unsubscribe(m_logToken);
        engine::EngineReset::ResetAll();
        engine::Resources::SetRoot(m_previousRoot);
    }
    std::vector<std::string> errors, warnings;

private:
    std::string m_fixtures;
    std::string m_previousRoot;
    engine::EventToken m_logToken = 0;
};

}  // namespace testsupport
