/*
 * Splits the work into a config with length limits, a service that converts and sends, and a
 * facade for callers that hold no service. The service's state is just the library it owns, so
 * whether it is initialized is read from there and not kept twice.
 */
#pragma once
// The maker's own analytics back end ("qan"): configuration asset, service
// with its parameter conversion, and the static facade.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "ads_analytics/IAnalyticsService.h"
#include "framework/FeatureConfigBase.h"
#include "framework/QLogPrefix.h"
#include "platform/analytics/AnalyticsClients.h"

namespace QMX {

class QANAnalyticsConfig : public FeatureConfigBase {
    ENGINE_TYPE(QANAnalyticsConfig, FeatureConfigBase)
public:
    // Both limits are inclusive, and exceeding either one stops the service from starting.
    static constexpr size_t MaxProjectLength = 4;
    static constexpr size_t MaxSKULength = 16;
    static void Reflect(engine::TypeBuilder<QANAnalyticsConfig>& b);
    void RegisterManualInitializers() override;

    std::string projectName;
    std::string sku;
    // When set, the library is given the text "amazon" as its last argument, otherwise an empty
    // string.
    bool amazon = false;
};

class QANAnalyticsService : public IAnalyticsService {
public:
    std::string Name() const override { return AnalyticsServiceName::QAN; }
    bool IsInitialized() const override { return m_library && m_library->IsInitialized(); }
    void Init(AnalyticsModel& model) override;
    void LogEvent(const AnalyticsEvent& event) override;
    void LogMonetizationEvent(const AnalyticsMonetizationEvent& event) override;
    void CollectSensitiveData(bool consent) override;

    static bool HasCorrectSettings();
    // A converted copy of the event's parameters; the event stays as it was.
    static AnalyticsEventData GetQANConvertedParameters(const AnalyticsEvent& event);
    // Maps types one to one and drops nothing, so the cleaning has to be done beforehand.
    static nlohmann::json ToLibraryParameters(const AnalyticsEventData& data);

    // Borrowed pointer, null until Init has accepted the settings.
    platform::analytics::QANLibrary* Library() const { return m_library.get(); }
    static const QLogPrefix& LogPrefix();

private:
    std::unique_ptr<platform::analytics::QANLibrary> m_library;
};

class QAnalyticsQAN {
public:
    static void AutoInit();
    static void Init();
    // UserId and SessionId log an error and return an empty string while the service is not
    // initialized.
    static std::string UserId();
    static std::string SessionId();
    static bool CheckInitialization();
    static QANAnalyticsService* Service();
};

}  // namespace QMX
