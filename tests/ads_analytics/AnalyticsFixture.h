/*
 * Gives analytics tests a fresh engine and a back end that stores whatever it is handed. Register
 * passes a RecordingService to QAnalytics; the model then calls its Init, and Finish reports the
 * start as complete, either at once or when the test chooses. From then on events and consents
 * land in public lists that the test reads directly. Cached events are sent after a delay, so a
 * test has to advance time with RunSeconds before it looks for them.
 */
#pragma once
// A clean engine with its own data folder, and back ends that record what the
// analytics model hands them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Player.h"
#include "foundation/SaveGeneric.h"
#include "framework/QLog.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace analyticstest {

using QMX::AnalyticsEvent;
using QMX::AnalyticsEventData;
using QMX::AnalyticsMonetizationEvent;
using QMX::AnalyticsValue;
using QMX::QAnalytics;

class RecordingService : public QMX::IAnalyticsService {
public:
    // startAtOnce false: the start finishes when the test calls Finish.
    explicit RecordingService(std::string name, bool startAtOnce = true)
        : m_name(std::move(name)), m_startAtOnce(startAtOnce) {}
    std::string Name() const override { return m_name; }
    bool IsInitialized() const override { return initialized; }
    void Init(QMX::AnalyticsModel& model) override {
        m_model = &model;
        if (m_startAtOnce) Finish();
    }
    // Needs Init to have run, since that sets the model pointer. The flag is set before the
    // report, so the service already counts as started when the model reacts. It may be called
    // again, which repeats the report.
    void Finish() {
        initialized = true;
        m_model->CompleteServiceInitialization(m_name, true);
    }
    void LogEvent(const AnalyticsEvent& e) override { events.push_back(e); }
    void LogMonetizationEvent(const AnalyticsMonetizationEvent& e) override {
        // Stored in both lists: here as a plain AnalyticsEvent, so Names and Find see it too, and
        // by name in monetization to show which call delivered it.
        events.push_back(e);
        monetization.push_back(e.EventName());
    }
    void CollectSensitiveData(bool c) override { consents.push_back(c); }

    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const auto& e : events) out.push_back(e.EventName());
        return out;
    }
    // The event of that name, or null.
    const AnalyticsEvent* Find(const std::string& name) const {
        // Returns the first match. The pointer leads into the vector, so it is valid only until
        // another event is recorded.
        for (const auto& e : events)
            if (e.EventName() == name) return &e;
        return nullptr;
    }

    bool initialized = false;
    std::vector<AnalyticsEvent> events;
    std::vector<std::string> monetization;
    std::vector<bool> consents;

private:
    std::string m_name;
    bool m_startAtOnce;
    QMX::AnalyticsModel* m_model = nullptr;
};

class AnalyticsTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Saved state is static and would carry over between tests, so it is cleared both before
        // and after each one, while the engine is up.
        Save::Generic::ResetForTests();
    }
    void TearDown() override {
        Save::Generic::ResetForTests();
        EngineTest::TearDown();
    }
    // The service is returned even if its registration was refused as a duplicate; such an object
    // records nothing.
    std::shared_ptr<RecordingService> Register(const std::string& name, bool startAtOnce = true) {
        auto s = std::make_shared<RecordingService>(name, startAtOnce);
        QAnalytics::TryRegisterService(s);
        return s;
    }
    static void RunSeconds(double s) { engine::Player::RunRealSeconds(s); }

    // Exists from before SetUp until after TearDown, so the folder outlasts the engine's work in
    // it.
    testsupport::TempDataDir data;
};

// Null means either a missing key or a value of another type. Nothing is converted: an int read as
// double gives null.
template <class T>
const T* ValueAs(const AnalyticsEvent& e, const std::string& key) {
    const AnalyticsValue* v = e.EventData().Find(key);
    return v ? std::get_if<T>(v) : nullptr;
}

}  // namespace analyticstest
