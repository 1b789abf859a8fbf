// Routing by stored consent, registration, the staggered flush and the offline cache.
#include <algorithm>

#include "ads_analytics/CacheService.h"
#include "ads_analytics/AnalyticsFixture.h"
#include "framework/QPlayerPrefs.h"

namespace analyticstest {
namespace {

using QMX::CacheService;
using QMX::QPlayerPrefs;

// Matches part of a line, so a check can look for just a key or a phrase inside a longer message.
bool Contains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

// Three consent states give three outcomes for the same call: no answer yet caches the event, true
// sends it, and false drops it for good.
TEST_F(AnalyticsTest, EventsWaitForConsentAndAreDroppedWhenRefused) {
    auto qan = Register("qan");
    QAnalytics::LogEvent(AnalyticsEvent::Create("early"), {"qan"});
    EXPECT_TRUE(qan->events.empty()) << "no consent stored: cached";
    EXPECT_EQ(QAnalytics::AnalyticsModel().Cache("qan")->CurrentPageSize(), 1u);

    QAnalytics::CollectSensitiveData(true);
    // The service hears of the consent at once, while the cached event follows later.
    EXPECT_EQ(qan->consents, std::vector<bool>{true});
    EXPECT_TRUE(qan->events.empty()) << "the flush waits its second";
    // With one service there is no stagger, so the flush is due after 1 s and 1.1 s is just past
    // it.
    RunSeconds(1.1);
    EXPECT_EQ(qan->Names(), std::vector<std::string>{"early"});

    QAnalytics::LogEvent(AnalyticsEvent::Create("live"), {"qan"});
    EXPECT_EQ(qan->Names().back(), "live") << "consent true and started: sent at once";

    QAnalytics::CollectSensitiveData(true);
    EXPECT_EQ(qan->consents.size(), 1u) << "the same consent again passes nothing on";

    QAnalytics::CollectSensitiveData(false);
    // A service that has not started would normally have its events cached, so an empty cache here
    // shows that the refusal is checked first.
    auto late = Register("apps_flyer", false);
    QAnalytics::LogEvent(AnalyticsEvent::Create("refused"));
    // Still just "early" and "live": the refused event was addressed to all services and did not
    // reach this one.
    EXPECT_EQ(qan->events.size(), 2u);
    EXPECT_EQ(QAnalytics::AnalyticsModel().Cache("apps_flyer")->CurrentPageSize(), 0u)
        << "refused consent drops, even for a service not started";
    EXPECT_FALSE(QAnalytics::IsGDPRAccepted());
    // The optional tells a stored refusal apart from no stored answer, which the plain bool above
    // cannot do.
    EXPECT_EQ(QAnalytics::GetGDPRConsent(), std::optional<bool>(false));
}

// An event goes to the services that are registered at that moment. One logged for an absent name
// is lost, not held until the service appears: "nobody" never reaches the "qan" service registered
// afterwards.
TEST_F(AnalyticsTest, UnknownNamesAreSkippedAndEmptyListsReachEveryService) {
    QAnalytics::CollectSensitiveData(true);
    QAnalytics::LogEvent(AnalyticsEvent::Create("nobody"), {"qan"});
    EXPECT_EQ(QAnalytics::AnalyticsModel().Cache("qan"), nullptr) << "no service, no cache";
    auto a = Register("qan");
    auto b = Register("apps_flyer");
    QAnalytics::LogEvent(AnalyticsEvent::Create("all"));
    // "firebase" is not registered here; skipping it must not stop the names after it in the list.
    QAnalytics::LogEvent(AnalyticsEvent::Create("one"), {"firebase", "apps_flyer"});
    EXPECT_EQ(a->Names(), std::vector<std::string>{"all"});
    EXPECT_EQ(b->Names(), (std::vector<std::string>{"all", "one"}));
}

// Names are unique: the first service registered under a name stays and later ones are refused. A
// caller's completion callback must still run exactly once in each case, or code waiting for it
// would hang.
TEST_F(AnalyticsTest, RegistrationAndCompletion) {
    auto first = Register("qan");
    auto again = std::make_shared<RecordingService>("qan", false);
    // The model reports the refusal as false, while the facade turns the same case into true on
    // the next line.
    EXPECT_FALSE(QAnalytics::AnalyticsModel().TryRegisterService(again));
    EXPECT_TRUE(QAnalytics::TryRegisterService(again)) << "the facade reports a refused duplicate as done";
    EXPECT_TRUE(Contains(warnings, "Service qan is already registered."));
    EXPECT_TRUE(Contains(warnings, "Service qan is not initialized."));

    std::vector<std::pair<std::string, bool>> completions;
    QAnalytics::OnServiceInitializationComplete.Subscribe(
        [&](std::string n, bool ok) { completions.emplace_back(std::move(n), ok); });
    // The caller claims success, but no service has this name, so listeners are told false.
    QAnalytics::AnalyticsModel().CompleteServiceInitialization("ghost", true);
    EXPECT_EQ(completions.back(), std::make_pair(std::string("ghost"), false));

    int called = 0;
    auto slow = std::make_shared<RecordingService>("apps_flyer", false);
    QAnalytics::TryRegisterService(slow, [&] { ++called; });
    EXPECT_EQ(called, 0);
    slow->Finish();
    // A back end may report its start twice; the callback must not run again.
    slow->Finish();
    EXPECT_EQ(called, 1) << "the callback runs once, when the start finishes";
    // The name is taken, so this new object is refused, and its callback runs inside the call
    // because there is no start to wait for.
    QAnalytics::TryRegisterService(std::make_shared<RecordingService>("apps_flyer"), [&] { ++called; });
    EXPECT_EQ(called, 2) << "a refused registration calls back at once";
}

// Flushing all caches in the same moment would cause a burst, so each service starts a quarter of
// a second after the one before, in order of registration.
TEST_F(AnalyticsTest, FlushesOfSeveralServicesAreStaggered) {
    auto a = Register("qan");
    auto b = Register("apps_flyer");
    auto c = Register("game_analytics");
    // Logged without a service list and before consent, so each of the three caches holds one
    // event.
    QAnalytics::LogEvent(AnalyticsEvent::Create("cached"));
    QAnalytics::CollectSensitiveData(true);  // N = 3: delays 0, 0.25 and 0.5 s, each plus 1 s
    // The flushes fall at 1.0, 1.25 and 1.5 s. The checks are made at 1.1, 1.35 and 1.6 s, each
    // just after one flush and before the next.
    RunSeconds(1.1);
    EXPECT_EQ(a->events.size(), 1u);
    EXPECT_TRUE(b->events.empty());
    RunSeconds(0.25);
    EXPECT_EQ(b->events.size(), 1u);
    EXPECT_TRUE(c->events.empty());
    RunSeconds(0.25);
    EXPECT_EQ(c->events.size(), 1u);
    // Counts one per flushed service.
    EXPECT_EQ(QAnalytics::AnalyticsModel().CacheSend(), 3);
}

// Create returns null and warns when the name is empty or missing, but throws when the name has
// the wrong type. Callers therefore need both a null check and correct types.
TEST_F(AnalyticsTest, BuildingEvents) {
    EXPECT_EQ(AnalyticsEvent::Create(""), nullptr);
    EXPECT_TRUE(Contains(warnings, "[AnalyticsEvent] Event name can't be null or empty value"));
    EXPECT_EQ(AnalyticsEvent::Create(AnalyticsEventData{{"value", 1}}), nullptr);
    EXPECT_TRUE(Contains(warnings, "[AnalyticsEvent] Missing name parameter in dictionary."));
    EXPECT_THROW(AnalyticsEvent::Create(AnalyticsEventData{{"name", 3}}), std::invalid_argument);

    auto e = AnalyticsEvent::Create("shop");
    // The empty st1 is skipped with an error and the chain goes on, so one bad parameter does not
    // lose the event.
    e->ST1("").Parameter("flag", true).Parameter("ratio", 0.5f).Value(3);
    EXPECT_TRUE(Contains(errors, "[AnalyticsEvent] String parameter can't be empty. Parameter st1 won't be added."));
    // Parameters keep the order in which they were added, and a bool is written as 'True'.
    EXPECT_EQ(e->ToString(), "{name: 'shop', flag: 'True', ratio: '0.5', value: '3'}");
    ASSERT_NE(ValueAs<double>(*e, "ratio"), nullptr) << "a float parameter is stored as double";

    auto m = AnalyticsMonetizationEvent::Create(AnalyticsEventData{{"name", "gem_pack"}, {"cents", 5}}, 199);
    // The explicit price of 199 wins over the 5 in the dictionary.
    EXPECT_EQ(m->Cents(), 199);
    // The constructor, unlike Create, does not check the dictionary. A missing name reads as empty
    // text, and the wrongly typed cents throw only when they are read.
    EXPECT_EQ(AnalyticsMonetizationEvent(AnalyticsEventData{{"cents", "x"}}).EventName(), "");
    EXPECT_THROW(AnalyticsMonetizationEvent(AnalyticsEventData{{"cents", "x"}}).Cents(), std::invalid_argument);
}

// A dictionary without cents, or with a fractional amount, is dropped with a warning and never
// sent as an ordinary event. Consent is given and the service has started, so a valid one arrives
// at once.
TEST_F(AnalyticsTest, MonetizationDictionariesNeedWholeCents) {
    auto qan = Register("qan");
    QAnalytics::CollectSensitiveData(true);
    QAnalytics::LogMonetizationEvent(AnalyticsEventData{{"name", "a"}}, {"qan"});
    QAnalytics::LogMonetizationEvent(AnalyticsEventData{{"name", "b"}, {"cents", 1.5}}, {"qan"});
    QAnalytics::LogMonetizationEvent(AnalyticsEventData{{"name", "c"}, {"cents", 250}}, {"qan"});
    EXPECT_TRUE(Contains(warnings, "Missing cents parameter."));
    EXPECT_TRUE(Contains(warnings, "Wrong type of parameter: cents."));
    EXPECT_EQ(qan->monetization, std::vector<std::string>{"c"});
}

// ---------------------------------------------------------------- offline cache

TEST_F(AnalyticsTest, PagesAreWrittenWhenFullAndOnFocusLoss) {
    // Neither service ever starts, so all events stay in the caches for the checks below.
    Register("qan", false);
    Register("apps_flyer", false);
    CacheService& qan = *QAnalytics::AnalyticsModel().Cache("qan");
    for (int i = 0; i < 3; ++i) QAnalytics::LogEvent(AnalyticsEvent::Create("e" + std::to_string(i)), {"qan"});
    engine::Player::SetApplicationFocus(true);
    // Gaining focus first makes this a real change whatever the focus was before. The page is far
    // from full, so it is the focus loss that writes it.
    engine::Player::SetApplicationFocus(false);
    engine::Player::Step();
    // The count is the number of stored pages, and pages are numbered from 0.
    EXPECT_EQ(QPlayerPrefs::GetInt("QMXAnalyticsCache_qan_Count"), 1);
    const std::string page = QPlayerPrefs::GetString("QMXAnalyticsCache_qan_0");
    EXPECT_EQ(std::count(page.begin(), page.end(), '\x01'), 2) << "three events, separators between them";
    // 22 more events bring the page to its limit of 25. It replaces its own partly filled copy at
    // index 0, so the count stays 1 and no event is stored twice.
    for (int i = 3; i < 25; ++i) QAnalytics::LogEvent(AnalyticsEvent::Create("e" + std::to_string(i)), {"qan"});
    EXPECT_EQ(QPlayerPrefs::GetInt("QMXAnalyticsCache_qan_Count"), 1);
    const std::string full = QPlayerPrefs::GetString("QMXAnalyticsCache_qan_0");
    EXPECT_EQ(std::count(full.begin(), full.end(), '\x01'), 24);
    EXPECT_EQ(qan.SavedPagesCount(), 1);
    // A full page is closed and the next event starts a new one.
    EXPECT_EQ(qan.CurrentPageSize(), 0u);

    for (int i = 0; i < 5; ++i) QAnalytics::LogEvent(AnalyticsEvent::Create("af"), {"apps_flyer"});
    EXPECT_EQ(QPlayerPrefs::GetInt("QMXAnalyticsCache_apps_flyer_Count"), 1) << "attribution pages hold 5";
}

// Registration with consent already stored starts the replay. Pages are read in index order and
// each is removed once handled, so events arrive in their old order and do not come back in a
// later run.
TEST_F(AnalyticsTest, StoredPagesReplayOnceAndABadPageIsSkipped) {
    // What an earlier run left: a good page, a broken one, a good one with a monetization event.
    QPlayerPrefs::SetString("QMXAnalyticsCache_qan_0", "{\"name\":\"one\",\"note\":\"no cents here\"}\x01{\"name\":\"two\"}");
    // The closing brace is missing, so this page cannot be parsed.
    QPlayerPrefs::SetString("QMXAnalyticsCache_qan_1", "{\"name\":\"broken\"");
    QPlayerPrefs::SetString("QMXAnalyticsCache_qan_2", "");
    QPlayerPrefs::SetString("QMXAnalyticsCache_qan_3", "{\"name\":\"paid\",\"cents\":199}");
    // Covers indices 0 to 3, so the replay must get past the broken page and the empty one to
    // reach "paid".
    QPlayerPrefs::SetInt("QMXAnalyticsCache_qan_Count", 4);
    QAnalytics::CollectSensitiveData(true);
    auto qan = Register("qan");
    RunSeconds(1.5);
    EXPECT_EQ(qan->Names(), (std::vector<std::string>{"one", "two", "paid"}));
    EXPECT_EQ(qan->monetization, std::vector<std::string>{"paid"}) << "the cents key marks it, not the text";
    EXPECT_TRUE(Contains(errors, "QMXAnalyticsCache_qan_1"));
    // The broken page is deleted as well; otherwise it would log the same error at each start.
    for (int i : {0, 1, 3}) EXPECT_FALSE(QPlayerPrefs::HasKey(CacheService::GetIndexedServiceKey("qan", i)));
    EXPECT_FALSE(QPlayerPrefs::HasKey("QMXAnalyticsCache_qan_Count"));

    QPlayerPrefs::SetString("QMXAnalyticsCache_qan_0", "{\"name\":\"later\"}");
    QPlayerPrefs::SetInt("QMXAnalyticsCache_qan_Count", 1);
    // Asks for a second replay directly. The 2 s that follow are well past the flush delay, so a
    // missing "later" means the request was ignored and not just late.
    QAnalytics::AnalyticsModel().SendCachedEvents(*qan);
    RunSeconds(2);
    EXPECT_EQ(qan->Find("later"), nullptr) << "one replay per process";
}

}  // namespace
}  // namespace analyticstest
