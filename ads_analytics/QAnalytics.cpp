/*
 * A static front for one analytics model that is created on first use. Services and events are
 * handed to the model, and the model's own events are raised again through the static ones, so
 * listeners can subscribe before any model exists. Consent is kept in the preference store with a
 * copy in memory, and only a changed value reaches the model. A reset drops the model, the copy
 * and all listeners.
 */
#include "ads_analytics/QAnalytics.h"

#include <exception>

#include "engine/Player.h"
#include "framework/QLog.h"
#include "framework/QPlayerPrefs.h"

namespace QMX {

namespace {
std::unique_ptr<QMX::AnalyticsModel> g_model;
// The stored consent, read from the preference store once and kept in step by CollectSensitiveData,
// so routing an event does not read the store.
bool g_consentRead = false;
// Empty has two meanings, told apart by g_consentRead: not read yet, or read and nothing stored.
std::optional<bool> g_consent;

const bool kReset = (engine::EngineReset::Register("QAnalytics",
                                                   [] {
                                                       g_model.reset();
                                                       // Makes the next query go back to the store instead
                                                       // of trusting a copy from before the reset.
                                                       g_consentRead = false;
                                                       g_consent.reset();
                                                       QAnalytics::OnCollectSensitiveDataSet.Clear();
                                                       QAnalytics::OnServiceInitializationComplete.Clear();
                                                   }),
                     true);

std::string TrueFalse(bool b) { return b ? "True" : "False"; }
}  // namespace

const QLogPrefix& QAnalytics::Prefix() {
    static const QLogPrefix prefix("QAnalytics");
    return prefix;
}

QMX::AnalyticsModel& QAnalytics::AnalyticsModel() {
    if (!g_model) {
        g_model = std::make_unique<QMX::AnalyticsModel>();
        // Subscribed only when a model is created, so one model event gives one static event
        // however often this method is called.
        g_model->OnCollectSensitiveDataCallback.Subscribe([](bool c) { OnCollectSensitiveDataSet.Invoke(c); });
        g_model->OnServiceInitializationComplete.Subscribe(
            [](std::string name, bool success) { OnServiceInitializationComplete.Invoke(std::move(name), success); });
    }
    return *g_model;
}

// Turns a std::exception from the model into a logged error and false, so the caller needs no try
// block.
bool QAnalytics::TryRegisterService(std::shared_ptr<IAnalyticsService> service) {
    try {
        AnalyticsModel().TryRegisterService(std::move(service));
        return true;
    } catch (const std::exception& e) {
        QLog::LogError(Prefix(), e.what());
        return false;
    }
}

// Runs the callback at most once: when a service of this name reports completion, successful or
// not, or at once if the registration fails. If the service is accepted but never reports, the
// callback stays waiting.
void QAnalytics::TryRegisterService(std::shared_ptr<IAnalyticsService> service, std::function<void()> callback) {
    if (!callback) {
        TryRegisterService(std::move(service));
        return;
    }
    // There is no name to wait for without a service, so the call ends here and the callback is
    // not run.
    if (!service) return;
    // Taken now because the pointer is moved away by the registration below.
    const std::string name = service->Name();
    // The token is known only after Subscribe returns, when the lambda has already been copied.
    // Sharing it lets the lambda see the value assigned later.
    auto token = std::make_shared<engine::EventToken>(0);
    auto ran = std::make_shared<bool>(false);
    *token = OnServiceInitializationComplete.Subscribe([name, token, ran, callback](std::string reported, bool) {
        // The event is raised for every service, so reports under other names are ignored.
        if (reported != name || *ran) return;
        *ran = true;
        OnServiceInitializationComplete.Unsubscribe(*token);
        callback();
    });
    bool registered = false;
    try {
        // The subscription above has to exist by now, since a service may report completion while
        // it is being registered.
        registered = AnalyticsModel().TryRegisterService(std::move(service));
    } catch (const std::exception& e) {
        QLog::LogError(Prefix(), e.what());
    }
    // Covers both a refusal and an exception, which leaves registered false. If the report came
    // first, ran is already true and the callback is not repeated.
    if (!registered && !*ran) {
        *ran = true;
        OnServiceInitializationComplete.Unsubscribe(*token);
        callback();
    }
}

void QAnalytics::LogEvent(const AnalyticsEvent::Ptr& event, const std::vector<std::string>& serviceNames) {
    // Creates the model if needed, so an event may be logged before any service is registered.
    AnalyticsModel().LogEvent(event, serviceNames);
}

void QAnalytics::LogEvent(AnalyticsEventData dictionary, const std::vector<std::string>& serviceNames) {
    AnalyticsModel().LogEvent(std::move(dictionary), serviceNames);
}

void QAnalytics::LogMonetizationEvent(const AnalyticsMonetizationEvent::Ptr& event,
                                      const std::vector<std::string>& serviceNames) {
    AnalyticsModel().LogMonetizationEvent(event, serviceNames);
}

void QAnalytics::LogMonetizationEvent(AnalyticsEventData dictionary, const std::vector<std::string>& serviceNames) {
    AnalyticsModel().LogMonetizationEvent(std::move(dictionary), serviceNames);
}

std::optional<bool> QAnalytics::GetGDPRConsent() {
    if (!g_consentRead) {
        // HasKey separates a stored false from no answer at all; GetBool alone would give false
        // for both.
        g_consent = QPlayerPrefs::HasKey(CONSENT_KEY) ? std::optional<bool>(QPlayerPrefs::GetBool(CONSENT_KEY, false))
                                                      : std::nullopt;
        g_consentRead = true;
    }
    return g_consent;
}

bool QAnalytics::ConsentFlagExist() { return GetGDPRConsent().has_value(); }

bool QAnalytics::IsGDPRAccepted() { return GetGDPRConsent().value_or(false); }

void QAnalytics::CollectSensitiveData(bool consent) {
    const std::optional<bool> stored = GetGDPRConsent();
    // With true stored, a second true is only logged and the model is not told. With nothing
    // stored, even false goes through, because a first answer counts as a change.
    if (stored && *stored == consent) {
        QLog::Log(Prefix(), "CollectSensitiveData(" + TrueFalse(consent) + "), value isn't changed.");
        return;
    }
    QPlayerPrefs::SetBool(CONSENT_KEY, consent);
    // Updated before the model is called, so a listener that asks for the consent during that call
    // gets the new value.
    g_consent = consent;
    g_consentRead = true;
    AnalyticsModel().CollectSensitiveData(consent);
    QLog::Log(Prefix(), "CollectSensitiveData(" + TrueFalse(consent) + "), value changed.");
}

void QAnalytics::SetConsent(bool consent) { CollectSensitiveData(consent); }

}  // namespace QMX
