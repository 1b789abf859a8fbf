/*
 * Ties each analytics service to an offline cache under the same name and decides per event which
 * of the two receives it. Both kinds of event pass through Route, which reads the stored consent
 * and then applies the caller's send step to each chosen service. Parked events are released from
 * two places: when a service reports that it has started with consent already accepted, and when
 * consent is granted to services already running. Both go through SendCachedEvents, which staggers
 * the caches with a shared counter.
 */
#include "ads_analytics/AnalyticsModel.h"

#include "ads_analytics/QAnalytics.h"
#include "framework/QLog.h"

namespace QMX {

namespace {
std::string Format2(std::string_view format, const std::string& a, const std::string& b = {}) {
    const std::string args[] = {a, b};
    return QLogs::Format(format, args, 2);
}
}  // namespace

AnalyticsModel::AnalyticsModel() = default;
AnalyticsModel::~AnalyticsModel() = default;

bool AnalyticsModel::TryRegisterService(std::shared_ptr<IAnalyticsService> service) {
    if (!service) return false;
    const std::string name = service->Name();
    // The name is the key for lookup, routing and caching, so a second service with the same name
    // is refused and its Init is not run.
    if (Service(name)) {
        QLog::LogWarning(prefix, "Service " + name + " is already registered.");
        if (!service->IsInitialized()) QLog::LogWarning(prefix, "Service " + name + " is not initialized.");
        return false;
    }
    // The service and its cache must be stored before Init, because Init may report completion
    // before it returns. CompleteServiceInitialization would then find no service under that name
    // and announce a failure.
    services.emplace_back(name, service);
    cache[name] = std::make_unique<CacheService>(name);
    service->Init(*this);
    return true;
}

void AnalyticsModel::CompleteServiceInitialization(const std::string& name, bool success) {
    // A failed service stays registered, so while it reports itself as not initialized its events
    // continue to go to its cache.
    if (!success) {
        QLog::LogWarning(prefix, "Unable to initialize " + name + " service.");
        OnServiceInitializationComplete.Invoke(name, false);
        return;
    }
    IAnalyticsService* service = Service(name);
    if (!service) {
        QLog::LogWarning(prefix, "Unable to find " + name + " service.");
        OnServiceInitializationComplete.Invoke(name, false);
        return;
    }
    // Without accepted consent the cached events stay where they are; a later
    // CollectSensitiveData(true) releases them.
    if (QAnalytics::IsGDPRAccepted()) {
        service->CollectSensitiveData(true);
        SendCachedEvents(*service);
    }
    OnServiceInitializationComplete.Invoke(name, true);
    QLog::Log(prefix, "Service " + name + " initialization completed.");
}

// Consent has three states here: refused ends the call, no answer yet sends the event to the
// cache, and accepted lets a started service have it.
template <class E, class Send>
void AnalyticsModel::Route(const E& event, const std::vector<std::string>& serviceNames, Send send) {
    const std::optional<bool> consent = QAnalytics::GetGDPRConsent();
    if (consent && !*consent) return;
    auto one = [&](IAnalyticsService* service) {
        if (!service) return;
        const std::string name = service->Name();
        // A refusal has already returned above, so a consent that holds a value can only be true
        // here.
        if (service->IsInitialized() && consent) {
            send(*service);
            return;
        }
        QLog::Log(prefix, "Event " + event.EventName() + " cached for " + name + ".");
        if (CacheService* c = Cache(name)) c->AddEvent(event);
    };
    // An empty list means every registered service, not none.
    if (serviceNames.empty()) {
        // A copy: a service's start may register another one.
        auto all = services;
        for (auto& [name, service] : all) one(service.get());
        return;
    }
    // An unregistered name yields null from Service and is skipped without a log line.
    for (const std::string& name : serviceNames) one(Service(name));
}

void AnalyticsModel::LogEvent(const AnalyticsEvent::Ptr& event, const std::vector<std::string>& serviceNames) {
    if (!event) return;
    Route(*event, serviceNames, [&](IAnalyticsService& service) {
        QLog::Log(prefix, Format2("Log event: {0} to service: {1}.", event->ToString(), service.Name()));
        service.LogEvent(*event);
    });
}

void AnalyticsModel::LogEvent(AnalyticsEventData&& dictionary, const std::vector<std::string>& serviceNames) {
    // Checked before the event is built, so under refusal the dictionary is neither consumed nor
    // validated, and a badly typed "name" raises no exception.
    const std::optional<bool> consent = QAnalytics::GetGDPRConsent();
    if (consent && !*consent) return;
    LogEvent(AnalyticsEvent::Create(std::move(dictionary)), serviceNames);
}

void AnalyticsModel::LogMonetizationEvent(const AnalyticsMonetizationEvent::Ptr& event,
                                          const std::vector<std::string>& serviceNames) {
    if (!event) return;
    Route(*event, serviceNames, [&](IAnalyticsService& service) {
        QLog::Log(prefix, Format2("Log monetization event: {0}.", event->ToString()));
        service.LogMonetizationEvent(*event);
    });
}

void AnalyticsModel::LogMonetizationEvent(AnalyticsEventData&& dictionary,
                                          const std::vector<std::string>& serviceNames) {
    const std::optional<bool> consent = QAnalytics::GetGDPRConsent();
    if (consent && !*consent) return;
    // This pointer leads into the dictionary, so the number must be copied out before the
    // dictionary is moved into Create below.
    const AnalyticsValue* cents = dictionary.Find(AnalyticsMonetizationEvent::CentsKey);
    if (!cents) {
        QLog::LogWarning(prefix, "Missing cents parameter.");
        return;
    }
    int32_t value = 0;
    // A 64-bit value is accepted only if it fits in 32 bits: 199 passes, while 3000000000 exceeds
    // 2147483647 and the event is dropped with a warning. Other types, including floating point
    // and text, are refused too.
    if (const int32_t* i = std::get_if<int32_t>(cents)) value = *i;
    else if (const int64_t* l = std::get_if<int64_t>(cents); l && *l >= INT32_MIN && *l <= INT32_MAX)
        value = static_cast<int32_t>(*l);
    else {
        QLog::LogWarning(prefix, "Wrong type of parameter: cents.");
        return;
    }
    LogMonetizationEvent(AnalyticsMonetizationEvent::Create(std::move(dictionary), value), serviceNames);
}

void AnalyticsModel::CollectSensitiveData(bool consent) {
    QLog::Log(prefix, Format2("Set consent for all services to {0}.", consent ? "True" : "False"));
    // Iterating over a copy keeps the loop valid, and the services alive, if a callback changes
    // the registry.
    auto all = services;
    for (auto& [name, service] : all) {
        // A service that has not started yet is passed over; it picks up an accepted consent in
        // CompleteServiceInitialization.
        if (!service->IsInitialized()) continue;
        service->CollectSensitiveData(consent);
        if (consent) SendCachedEvents(*service);
    }
    OnCollectSensitiveDataCallback.Invoke(consent);
}

void AnalyticsModel::SendCachedEvents(IAnalyticsService& service) {
    const int k = cacheSend++;
    const float n = static_cast<float>(cache.size());
    // Spreads the sends out: with three caches the step is 1 / (3 + 1) = 0.25, so the first three
    // calls get delays of 0, 0.25 and 0.5. The counter is not reset between rounds, so the fifth
    // call gets 1.0.
    const float delay = static_cast<float>(k) * (1.f / (n + 1.f));
    if (CacheService* c = Cache(service.Name())) c->SendEvents(delay);
}

IAnalyticsService* AnalyticsModel::Service(const std::string& name) const {
    for (auto& [n, s] : services)
        if (n == name) return s.get();
    return nullptr;
}

CacheService* AnalyticsModel::Cache(const std::string& name) const {
    auto it = cache.find(name);
    return it == cache.end() ? nullptr : it->second.get();
}

}  // namespace QMX
