/*
 * Converts analytics events to JSON parameters and passes them to the QAN library. The facade
 * creates and registers one shared service, whose Init checks the config, builds the library and
 * reports the result to the model. An event's parameters are first copied and cleaned, then turned
 * into a JSON object. Logging and consent calls need an initialized library; without one they log
 * an error and return.
 */
#include "ads_analytics/QANAnalyticsService.h"

#include <cmath>

#include "ads_analytics/AnalyticsModel.h"
#include "ads_analytics/QAnalytics.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "framework/FeatureAutoInit.h"
#include "framework/QConfigs.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
std::shared_ptr<QANAnalyticsService> g_service;
// Dropping the shared service here lets a later facade Init build a new one after an engine reset.
const bool kReset = (engine::EngineReset::Register("QAnalyticsQAN", [] { g_service.reset(); }), true);
const bool kAutoInit =
    FeatureAutoInit::Register<QANAnalyticsConfig>(201, "Analytics - QAN", [] { QAnalyticsQAN::Init(); });

// Keeps errors raised by the facade apart in the log from those of the service, which has its own
// prefix.
const QLogPrefix& FacadePrefix() {
    static const QLogPrefix prefix("QAnalyticsQAN");
    return prefix;
}
}  // namespace

void QANAnalyticsConfig::Reflect(engine::TypeBuilder<QANAnalyticsConfig>& b) {
    b.field("projectName", &QANAnalyticsConfig::projectName)
        .field("sku", &QANAnalyticsConfig::sku)
        .field("amazon", &QANAnalyticsConfig::amazon);
}
ENGINE_REGISTER(QANAnalyticsConfig);

void QANAnalyticsConfig::RegisterManualInitializers() {
    AddManualInitializer("Analytics - QAN", [] { QAnalyticsQAN::Init(); });
}

const QLogPrefix& QANAnalyticsService::LogPrefix() {
    static const QLogPrefix prefix("RTR QANAnalyticsService");
    return prefix;
}

// Stops at the first problem, so a project name that is too long hides a SKU that is too. Lengths
// are counted in bytes and the limit itself passes: "ABCD" is accepted as a project name, "ABCDE"
// is not.
bool QANAnalyticsService::HasCorrectSettings() {
    const QANAnalyticsConfig* config =
        QConfigs::HasConfig<QANAnalyticsConfig>() ? QConfigs::GetConfig<QANAnalyticsConfig>() : nullptr;
    if (!config) {
        QLog::LogError(LogPrefix(), "Can't find QANAnalyticsConfig");
        return false;
    }
    if (config->projectName.size() > QANAnalyticsConfig::MaxProjectLength) {
        QLog::LogError(LogPrefix(), "Project name is too long - check QANAnalyticsConfig");
        return false;
    }
    if (config->sku.size() > QANAnalyticsConfig::MaxSKULength) {
        QLog::LogError(LogPrefix(), "SKU is too long - check QANAnalyticsConfig");
        return false;
    }
    return true;
}

void QANAnalyticsService::Init(AnalyticsModel& model) {
    // A repeat call after a good start keeps the existing library and does not report again.
    if (IsInitialized()) return;
    if (!HasCorrectSettings()) {
        // Failure is reported too, so the model learns the outcome on this path as well.
        model.CompleteServiceInitialization(Name(), false);
        return;
    }
    // No null check is needed, as HasCorrectSettings has just returned false for a missing config.
    const QANAnalyticsConfig* config = QConfigs::GetConfig<QANAnalyticsConfig>();
    m_library = std::make_unique<platform::analytics::QANLibrary>(
        config->projectName, config->sku, engine::Application::isDebugBuild(), config->amazon ? "amazon" : "");
    QLog::LogImportant(LogPrefix(), "QAN UserID: " + m_library->UserId());
    // Passes on the library's own state, so building it can still end in a reported failure.
    model.CompleteServiceInitialization(Name(), m_library->IsInitialized());
}

// Works on a copy in two passes: first the type of "value", then every parameter. A uint "value"
// of 7, a float "level" of 1.5 and an empty "name" come out as a 64-bit 7, a double 1.5 and no
// "name".
AnalyticsEventData QANAnalyticsService::GetQANConvertedParameters(const AnalyticsEvent& event) {
    AnalyticsEventData copy = event.EventData();
    if (const AnalyticsValue* v = copy.Find(AnalyticsEvent::EventConsts::Value)) {
        // A "value" held as bool, string or double is removed here, and the loop below does not
        // put it back.
        if (!std::holds_alternative<int32_t>(*v) && !std::holds_alternative<int64_t>(*v) &&
            !std::holds_alternative<uint32_t>(*v)) {
            QLog::LogError(LogPrefix(), "Value parameter could be only int/long/uint type.");
            // v points into copy, so it must not be read after this.
            copy.Erase(AnalyticsEvent::EventConsts::Value);
        }
    }
    // The loop reads the event's own parameters, so a removed float "value" comes back as a double.
    for (const auto& [key, value] : event.EventData()) {
        // Since the loop walks the event's data, erasing from and setting in copy cannot disturb
        // the iteration.
        if (std::holds_alternative<std::monostate>(value)) {
            QLog::LogError(LogPrefix(), "Parameter " + key + " contains a null value, removing...");
            copy.Erase(key);
        } else if (std::holds_alternative<bool>(value) || std::holds_alternative<int64_t>(value) ||
                   std::holds_alternative<int32_t>(value)) {
        } else if (const double* d = std::get_if<double>(&value)) {
            // JSON has no NaN, and nlohmann would write it as null.
            if (std::isnan(*d)) {
                QLog::LogError(LogPrefix(), "Parameter " + key + " of double type contains a NaN value, removing...");
                copy.Erase(key);
            }
        } else if (const std::string* s = std::get_if<std::string>(&value)) {
            if (s->empty()) {
                QLog::LogError(LogPrefix(),
                               "Parameter " + key + " of string type contains a null or empty value, removing...");
                copy.Erase(key);
            }
        } else if (const float* f = std::get_if<float>(&value)) {
            if (std::isnan(*f)) {
                QLog::LogError(LogPrefix(), "Parameter " + key + " of double type contains a NaN value, removing...");
                copy.Erase(key);
            } else {
                QLog::LogWarning(LogPrefix(), "Parameter " + key + " is of float type, converting to double...");
                // Widening is exact, so 0.5f stays 0.5, while 0.1f shows its float rounding as
                // about 0.10000000149.
                copy.Set(key, static_cast<double>(*f));
            }
        } else if (const uint32_t* u = std::get_if<uint32_t>(&value)) {
            QLog::LogWarning(LogPrefix(), "Parameter " + key + " is of uint type, converting to long...");
            // Every uint32 fits, up to 4294967295, which would overflow a 32-bit int.
            copy.Set(key, static_cast<int64_t>(*u));
        }
    }
    return copy;
}

nlohmann::json QANAnalyticsService::ToLibraryParameters(const AnalyticsEventData& data) {
    // A default json would be null; starting from object() makes empty data come out as {}.
    nlohmann::json out = nlohmann::json::object();
    for (const auto& entry : data) {
        // A plain reference can be captured by the lambda below; a structured binding could not
        // before C++20.
        const auto& key = entry.first;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Converted parameters hold no monostate any more, so this branch matters to
                // direct callers. if constexpr keeps the plain assignment from being compiled for
                // that type.
                if constexpr (std::is_same_v<T, std::monostate>) out[key] = nullptr;
                else out[key] = v;
            },
            entry.second);
    }
    return out;
}

void QANAnalyticsService::LogEvent(const AnalyticsEvent& event) {
    if (!IsInitialized()) {
        QLog::LogError(LogPrefix(), "QAN service isn't initialized.");
        return;
    }
    m_library->LogEvent(ToLibraryParameters(GetQANConvertedParameters(event)));
}

void QANAnalyticsService::LogMonetizationEvent(const AnalyticsMonetizationEvent& event) {
    if (!IsInitialized()) {
        QLog::LogError(LogPrefix(), "QAN service isn't initialized.");
        return;
    }
    // The amount travels beside the parameters, not among them: 499 cents is passed as a 64-bit
    // 499.
    m_library->LogMonetizeEvent(ToLibraryParameters(GetQANConvertedParameters(event)),
                                static_cast<int64_t>(event.Cents()));
}

// Consent given before the library is initialized is not stored, so it has to be passed after
// Init.
void QANAnalyticsService::CollectSensitiveData(bool consent) {
    if (!IsInitialized()) {
        QLog::LogError(LogPrefix(), "QAN service isn't initialized.");
        return;
    }
    m_library->AllowSensitiveData(consent);
}

void QAnalyticsQAN::AutoInit() {
    const auto* config = QConfigs::HasConfig<QANAnalyticsConfig>() ? QConfigs::GetConfig<QANAnalyticsConfig>() : nullptr;
    if (config && config->AutoInit()) Init();
}

void QAnalyticsQAN::Init() {
    // Automatic and manual starts may both come here; the first one creates the service.
    if (g_service) return;
    g_service = std::make_shared<QANAnalyticsService>();
    QAnalytics::TryRegisterService(g_service);
}

QANAnalyticsService* QAnalyticsQAN::Service() { return g_service.get(); }

// Checks for the service first, since it is null before Init and after a reset. A true result also
// means that Library() is not null, which UserId and SessionId rely on.
bool QAnalyticsQAN::CheckInitialization() {
    if (g_service && g_service->IsInitialized()) return true;
    QLog::LogError(FacadePrefix(), "Service not initialized.");
    return false;
}

std::string QAnalyticsQAN::UserId() {
    return CheckInitialization() ? g_service->Library()->UserId() : std::string();
}

std::string QAnalyticsQAN::SessionId() {
    return CheckInitialization() ? g_service->Library()->SessionId() : std::string();
}

}  // namespace QMX
