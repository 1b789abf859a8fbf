/*
 * Decides whether the consent dialog must be shown, opens it and passes the answers to the
 * analytics and ads facades. Auto-init checks the stored consent and, if there is none, opens the
 * dialog one frame later. Opening either instantiates the template or, where the country check
 * finds no need, accepts with the configured defaults. Both ways of accepting store the consents
 * first and then raise OnPolicyAccepted. The canvas, view, config and subscription token are
 * static state shared by all these steps.
 */
#include "framework/QGenericGDPR.h"

#include <algorithm>
#include <optional>

#include "ads_analytics/QAds.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Player.h"
#include "engine/Routine.h"
#include "framework/CountryCode.h"
#include "framework/FeatureAutoInit.h"
#include "framework/GDPRConfig.h"
#include "framework/GDPRView.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"
#include "framework/QPlayerPrefs.h"
#include "framework/RoutineManager.h"

namespace QMXEXT {

const QMX::QLogPrefix QGenericGDPR::prefix{"QGenericGDPR"};
engine::Event<> QGenericGDPR::OnPolicyWindowShow;
engine::Event<> QGenericGDPR::OnPolicyAccepted;

namespace {
engine::Routine InitializeNextFrame() {
    co_await engine::NextFrame{};
    QGenericGDPR::Initialize();
}

// A stored consent, else the legacy key's acceptance (stored through collect).
template <class Facade>
bool AcceptedWithLegacyKey(const std::string& legacyKey) {
    // A stored refusal also ends the search, so the legacy key cannot override an explicit false.
    if (std::optional<bool> stored = Facade::GetGDPRConsent()) return *stored;
    if (!legacyKey.empty() && QMX::QPlayerPrefs::GetInt(legacyKey, 0) > 0) {
        // Storing the legacy answer as consent means later calls can find it without the old key.
        Facade::CollectSensitiveData(true);
        return true;
    }
    return false;
}
}  // namespace

const bool QGenericGDPR::registered = [] {
    // Runs during static initialization. The prefix and events are defined above it, so they are
    // constructed first.
    QMX::FeatureAutoInit::Register<GDPRConfig>(60, "GenericGDPR", [] { AutoInit(); });
    engine::EngineReset::Register("QGenericGDPR", [] { ResetForTests(); });
    return true;
}();

void QGenericGDPR::ResetForTests() {
    canvas = nullptr;
    view = nullptr;
    config = nullptr;
    disposeToken = 0;
    OnPolicyWindowShow.Clear();
    OnPolicyAccepted.Clear();
}

void QGenericGDPR::AutoInit() {
    FetchConfig();
    // ValidateConfig comes first because it guards the config dereference; the consent is looked
    // up last.
    if (ValidateConfig() && config->AutoInit() && !IsPolicyAccepted())
        QMX::RoutineManager::StartRoutine(InitializeNextFrame());
}

bool QGenericGDPR::IsPolicyAccepted() {
    FetchConfig();
    return AcceptedWithLegacyKey<QMX::QAnalytics>(config ? config->CustomGDPRKey() : std::string());
}

bool QGenericGDPR::IsPersonalizedAdsAccepted() {
    FetchConfig();
    return AcceptedWithLegacyKey<QMX::QAds>(config ? config->CustomPersonalizedAdsKey() : std::string());
}

bool QGenericGDPR::IsInitialized() { return view.get() != nullptr; }

void QGenericGDPR::FetchConfig() {
    // Never kept past the registry that owns it.
    config = QMX::QConfigs::HasConfig<GDPRConfig>() ? QMX::QConfigs::GetConfig<GDPRConfig>() : nullptr;
}

bool QGenericGDPR::ValidateConfig() {
    // Tests the pointer set by the last FetchConfig, so callers fetch before they validate.
    if (config && QMX::QConfigs::HasConfig<GDPRConfig>()) return true;
    QMX::QLog::LogError(prefix, "Missing GDPR config (check QMXConfigs directory).");
    return false;
}

void QGenericGDPR::Initialize() {
    FetchConfig();
    // An open dialog or a missing config makes this a silent no-op, whereas the overload taking a
    // template logs an error.
    if (!canvas.get() && config) Initialize(config->DialogTemplate());
}

bool QGenericGDPR::IsGDPRRequiredForCurrentCountry() {
    FetchConfig();
    std::optional<CountryCode> device = QNativeCountryCode::GetCountryCode();
    if (!device) return true;
    std::string country = device->Country;
    std::transform(country.begin(), country.end(), country.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    // The conditional yields a temporary string, which the const reference keeps alive to the end
    // of the function.
    const std::string& list = config ? config->ShowForCountries() : std::string();
    // A case-sensitive substring search: "DE" is found in "DE,FR" but not in "de,fr". Without a
    // config the list is empty and no non-empty country code matches.
    return list.find(country) != std::string::npos;
}

void QGenericGDPR::Initialize(engine::GameObject* dialogTemplate) {
    FetchConfig();
    if (canvas.get() || !config || !dialogTemplate) {
        QMX::QLog::LogError(prefix, "Unable to instantiate the GDPR dialog template.");
        return;
    }
    // When no dialog is needed, consent is stored at once and canvas and view stay empty, so
    // IsInitialized remains false.
    if (config->EnableCountryCheck() && !IsGDPRRequiredForCurrentCountry()) {
        QMX::QLogs::Log("GDPR is not required for current country.");
        ForceAcceptPolicy();
        return;
    }
    engine::GameObject* dialog = engine::World::Instantiate(dialogTemplate);
    canvas = dialog;
    view = dialog ? dialog->GetComponent<GDPRView>() : nullptr;
    if (view.get()) {
        // Subscribed before the show event is raised, so a handler that accepts immediately still
        // gets the dialog disposed.
        if (config->DestroyOnAccept()) disposeToken = OnPolicyAccepted.Subscribe([] { Dispose(); });
        OnPolicyWindowShow.Invoke();
        return;
    }
    QMX::QLog::LogError(prefix, "The GDPR dialog template has no GDPRView.");
    // Without a GDPRView nothing could accept the policy, so the instance is removed and the
    // references cleared to let a later Initialize try again.
    if (dialog) engine::World::Destroy(dialog);
    canvas = nullptr;
    view = nullptr;
}

void QGenericGDPR::AcceptPolicy() {
    GDPRView* current = view.get();
    if (!current) {
        QMX::QLog::LogError(prefix, "Unable to accept policy, GDPR view is not initialized.");
        return;
    }
    QMX::QAnalytics::CollectSensitiveData(true);
    // The toggle is read before OnPolicyAccepted is raised, since that event may destroy the
    // dialog and its view.
    QMX::QAds::CollectSensitiveData(current->AdsConsentToggle());
    OnPolicyAccepted.Invoke();
}

void QGenericGDPR::ForceAcceptPolicy() {
    FetchConfig();
    QMX::QAnalytics::CollectSensitiveData(true);
    // Without a config, consent to personalised ads is stored as false.
    QMX::QAds::CollectSensitiveData(config && config->DefaultPersonalizedAdsValue());
    OnPolicyAccepted.Invoke();
}

void QGenericGDPR::Dispose() {
    FetchConfig();
    if (engine::GameObject* dialog = canvas.get()) engine::World::Destroy(dialog);
    canvas = nullptr;
    view = nullptr;
    // A zero token means no subscription is held, so a repeated Dispose does not unsubscribe
    // twice.
    if (config && config->DestroyOnAccept() && disposeToken) {
        OnPolicyAccepted.Unsubscribe(disposeToken);
        disposeToken = 0;
    }
}

}  // namespace QMXEXT
