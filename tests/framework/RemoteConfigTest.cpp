// Remote configuration against a loopback stand-in of the remote-config service.
#include <gtest/gtest.h>
#include "engine/Http.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Log.h"
#include "engine/Player.h"
#include "engine/PlayerPrefs.h"
#include "framework/Base64.h"
#include "framework/FirebaseManager.h"
#include "framework/FirebaseRemoteConfigsConfig.h"
#include "framework/FirebaseRemoteConfigsService.h"
#include "framework/FirebaseUtils.h"
#include "framework/QConfigs.h"
#include "framework/QInitFirebase.h"
#include "framework/QLogConfig.h"
#include "framework/QRemoteConfigs.h"
#include "platform/remote_config/HostedApp.h"
#include "platform/remote_config/RemoteConfigClient.h"
#include "support/EngineTest.h"
#include "support/TempDataDir.h"

namespace {

using QMX::QRemoteConfigs;

// Serves GET /remote-config/values with the answer a test sets.
class FakeRemoteConfigService {
public:
    // The handler runs on the server's threads while a test sets the answer from its own, so
    // status, retryAfter and body are read under the mutex. The request count is atomic and can be
    // read without it.
    FakeRemoteConfigService() {
        server.Get("/remote-config/values", [this](const httplib::Request&, httplib::Response& res) {
            ++requests;
            std::lock_guard lock(mutex);
            res.status = status;
            // Zero means no header. A test that passes 120 sends "Retry-After: 120", which HTTP
            // reads as seconds.
            if (retryAfter > 0) res.set_header("Retry-After", std::to_string(retryAfter));
            res.set_content(body, "application/json");
        });
        // Binding before the thread starts means the port is known, and Url() correct, as soon as
        // the constructor returns.
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // A stop before the loop runs would be missed.
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // stop() makes listen_after_bind() return, which lets the join finish. The join is needed
    // because destroying a std::thread that is still joinable terminates the process.
    ~FakeRemoteConfigService() {
        server.stop();
        thread.join();
    }
    // Swaps the whole answer under the lock, so a request gets the old one or the new one and no
    // mix of both. Leaving out retry also clears an earlier Retry-After.
    void Answer(int s, std::string b, int retry = 0) {
        std::lock_guard lock(mutex);
        status = s, body = std::move(b), retryAfter = retry;
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port); }

    std::atomic<int> requests{0};

private:
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    int status = 200, retryAfter = 0;
    std::string body = R"({"version": 1, "values": {}})";
};

// Device time in whole seconds since the epoch, used to bracket the stamp a fetch stores.
int64_t Now() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Gives each test an empty data directory and a service of its own, and records log lines and the
// ends of fetches. The result of a request is delivered in a later frame, so tests call Pump()
// between starting a fetch and checking what it did.
class RemoteConfigTest : public testsupport::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        data = std::make_unique<testsupport::TempDataDir>();
        service = std::make_unique<FakeRemoteConfigService>();
        // The port is chosen anew for every service, so the shared client has to be pointed at it
        // before a test fetches.
        platform::RemoteConfigClient::Instance().SetServiceUrl(service->Url());
        logToken = engine::Debug::logMessageReceived().Subscribe(
            [this](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
        // Counters rather than flags, so a test can tell that a second or third Fetch ended with
        // an event of its own.
        QRemoteConfigs::OnFetchComplete.Subscribe([this] { ++completed; });
        QRemoteConfigs::OnFetchFail.Subscribe([this] { ++failed; });
    }
    void TearDown() override {
        // The log handler captures this fixture, so it goes first. The engine is then reset while
        // the service and the data directory still exist, and the base class comes last.
        engine::Debug::logMessageReceived().Unsubscribe(logToken);
        engine::EngineReset::ResetAll();
        service.reset();
        data.reset();
        EngineTest::TearDown();
    }
    // Lets workers answer, then runs the frames that deliver their results.
    static void Pump(int frames = 2) {
        for (int i = 0; i < frames; ++i) {
            // A joined worker has finished, so its result is waiting when Step() runs and no test
            // depends on sleeping long enough.
            platform::HostedApp::JoinWorkers();
            platform::RemoteConfigClient::Instance().JoinWorker();
            engine::Player::Step();
        }
    }
    // Compares whole lines, so a message with extra text around it isn't counted.
    int Count(const std::string& line) const { return static_cast<int>(std::count(lines.begin(), lines.end(), line)); }
    // The service attached and initialised, as at load.
    void Install() {
        // A failing ASSERT leaves this helper alone: the calling test is marked as failed but runs
        // on.
        ASSERT_TRUE(QMX::QRemoteConfigsFirebase::Init());
        Pump();
        ASSERT_TRUE(QRemoteConfigs::IsInitialized());
    }

    std::unique_ptr<testsupport::TempDataDir> data;
    std::unique_ptr<FakeRemoteConfigService> service;
    std::vector<std::string> lines;
    engine::EventToken logToken = 0;
    int completed = 0, failed = 0;
};

TEST(Base64Test, EncodesWithPaddingAndRejectsMalformedText) {
    // Three bytes become four characters. One byte left over gives two characters and "==", two
    // give three and "=", and a full group needs no padding.
    EXPECT_EQ(QMX::Base64::Encode(""), "");
    EXPECT_EQ(QMX::Base64::Encode("f"), "Zg==");
    EXPECT_EQ(QMX::Base64::Encode("fo"), "Zm8=");
    EXPECT_EQ(QMX::Base64::Encode("foo"), "Zm9v");
    // The Polish letters take two bytes each in UTF-8, so bytes above 127 have to survive the
    // round trip as well.
    EXPECT_EQ(QMX::Base64::Decode(QMX::Base64::Encode("{\"a\":\"żółw\"}")), std::optional<std::string>("{\"a\":\"żółw\"}"));
    // In order: a length that isn't a multiple of four, too much padding, data after the padding,
    // a foreign character inside valid text, and foreign characters alone. Decode() answers each
    // with an empty optional.
    for (const char* bad : {"Zg=", "Z===", "Zg=a", "Zm9v!A==", "@@@@"}) EXPECT_FALSE(QMX::Base64::Decode(bad)) << bad;
}

TEST_F(RemoteConfigTest, CacheKeepsBase64UnderThePrefixedKeyAndSkipsBadEntries) {
    {
        // The block ends this object's life, so the second one has to rebuild its entries from
        // PlayerPrefs.
        QMX::FirebaseRemoteConfigsCacheService cache;
        cache.CacheConfig("TestRemoteConfig", R"({"testInteger": 7})");
        cache.CacheConfig("Other", R"({"x": 1})");
    }
    EXPECT_EQ(engine::PlayerPrefs::GetString("RemoteConfigsFirebase.TestRemoteConfig"),
              QMX::Base64::Encode(R"({"testInteger": 7})"));
    // The index is one comma-joined string of full keys, prefix included, in the order they were
    // cached.
    EXPECT_EQ(engine::PlayerPrefs::GetString("RemoteConfigsFirebase.CachedConfigsKeys"),
              "RemoteConfigsFirebase.TestRemoteConfig,RemoteConfigsFirebase.Other");
    // The space and the "!" are outside the Base64 alphabet, so this entry can't be decoded
    // although its key is still in the index.
    engine::PlayerPrefs::SetString("RemoteConfigsFirebase.Other", "not base64!");

    QMX::FirebaseRemoteConfigsCacheService reread;
    const auto values = reread.ReadAllConfigs();
    // Reading takes the prefix off again, so callers see the names they cached under.
    EXPECT_EQ(values, (std::map<std::string, std::string>{{"TestRemoteConfig", R"({"testInteger": 7})"}}));
    ASSERT_EQ(warnings.size(), 1u);
    // rfind() with position 0 can match at the start alone, which makes this a prefix check and
    // leaves the rest of the warning open.
    EXPECT_EQ(warnings[0].rfind("[FirebaseRemoteConfigsCacheService] Failed to get configs from cache: ", 0), 0u);

    reread.ClearCache();
    // A new object reads the stored state, so this shows that PlayerPrefs was cleared and not just
    // the memory of reread.
    EXPECT_TRUE(QMX::FirebaseRemoteConfigsCacheService().ReadAllConfigs().empty());
}

TEST_F(RemoteConfigTest, CachedValuesFirstThenTheActivatedOnesOnceStarted) {
    // Plants a value as an earlier run on this device would have left it.
    QMX::FirebaseRemoteConfigsCacheService().CacheConfig("TestRemoteConfig", R"({"testInteger": 7})");
    ASSERT_TRUE(QMX::QRemoteConfigsFirebase::Init());
    EXPECT_FALSE(QRemoteConfigs::IsInitialized());
    // Until frames have run the client isn't started, and the value comes from the cache. After
    // Pump() the service answers from the client's activated values, so the cached entry is gone
    // from the dictionary.
    EXPECT_EQ(QRemoteConfigs::GetValue("TestRemoteConfig"), R"({"testInteger": 7})");
    Pump();
    EXPECT_TRUE(QRemoteConfigs::IsInitialized());
    EXPECT_TRUE(QRemoteConfigs::GetDictionary().empty());  // nothing activated yet on this device
    EXPECT_EQ(Count("[QRemoteConfigs] RemoteConfig service initialized"), 1);
}

TEST_F(RemoteConfigTest, FetchActivatesStoresTheTimeAndApplyOverwritesOneAsset) {
    // The value is itself JSON inside a JSON string, hence the escaped quotes. Parsing the answer
    // yields the inner text, which is stored as it is and parsed again when it is applied to the
    // asset named by the key.
    service->Answer(200, R"({"version": 3, "values": {"TestRemoteConfig": "{\"testInteger\": 42, \"testString\": \"remote\"}"}})");
    Install();
    auto* test = QMX::QConfigs::GetConfig<QMX::TestRemoteConfig>();
    auto* log = QMX::QConfigs::GetConfig<QMX::QLogConfig>();
    ASSERT_TRUE(test && log);
    int changed = 0, logChanged = 0;
    test->OnChanged.Subscribe([&](QMX::AbstractConfig*) { ++changed; });
    log->OnChanged.Subscribe([&](QMX::AbstractConfig*) { ++logChanged; });

    QRemoteConfigs::Fetch();
    QRemoteConfigs::Fetch();  // one runs: nothing
    const int64_t before = Now();
    Pump();
    EXPECT_EQ(service->requests.load(), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(QRemoteConfigs::IsFetchHandled());
    const auto stamp = QRemoteConfigs::CacheTimestamp();
    ASSERT_TRUE(stamp);
    // The variable before is read after the request has started, so the stamp may be a second
    // older. The upper bound is read later and needs no slack.
    EXPECT_GE(*stamp, before - 1);
    EXPECT_LE(*stamp, Now());
    // The preference is an int and holds the time as an offset from a fixed base: a stamp of
    // 1589440100 would be stored as 100.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("QRC_CacheFirebase"), static_cast<int>(*stamp - 1589440000));
    EXPECT_EQ(engine::PlayerPrefs::GetString("RemoteConfigsFirebase.TestRemoteConfig"),
              QMX::Base64::Encode(R"({"testInteger": 42, "testString": "remote"})"));

    QRemoteConfigs::ApplyAllConfigs();
    EXPECT_EQ(test->testInteger, 42);
    EXPECT_EQ(test->testString, "remote");
    // The answer has a key for one asset, so that one raises OnChanged once for both of its
    // fields, while the log config, which has no key, stays silent.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(logChanged, 0);

    QRemoteConfigs::Fetch();  // younger than the cache expiration: no request
    Pump();
    EXPECT_EQ(service->requests.load(), 1);
    // A fetch served from the cache also ends with OnFetchComplete, so the count goes from 1 to 2
    // while the number of requests stays at 1.
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(Count("[FirebaseRemoteConfigsService] Firebase cache used. Nothing new was fetched"), 1);
}

TEST_F(RemoteConfigTest, ThrottlingAndServerErrorsFailTheFetchAndKeepTheValues) {
    // With an expiration of zero the first fetch is stale at once. Otherwise the next one would be
    // served from the cache and never meet the 500.
    QMX::QConfigs::GetConfig<QMX::FirebaseRemoteConfigsConfig>()->cacheExpirationInSeconds = 0;
    service->Answer(200, R"({"version": 1, "values": {"A": "{}"}})");
    Install();
    QRemoteConfigs::Fetch();
    Pump();
    ASSERT_EQ(completed, 1);

    service->Answer(500, "down");
    QRemoteConfigs::Fetch();
    Pump();
    EXPECT_EQ(failed, 1);
    ASSERT_FALSE(warnings.empty());
    // The text is built from the service's own prefix, the client's message and, on a second line,
    // the HTTP status with the response body.
    EXPECT_EQ(warnings.back(), "[FirebaseRemoteConfigsService] Fetch failed. Remote config fetch failed\nHTTP 500 Exc: down");

    // 120 seconds far outlast the test, so the fetch after this one is sure to fall inside the
    // throttled period.
    service->Answer(429, "", 120);
    QRemoteConfigs::Fetch();
    Pump();
    EXPECT_EQ(failed, 2);
    EXPECT_NE(warnings.back().find("Throttled by the server until "), std::string::npos);
    // Taking the count here ties the check below to the throttled call, whatever was sent before.
    const int requests = service->requests.load();
    QRemoteConfigs::Fetch();  // still throttled: no request
    Pump();
    EXPECT_EQ(service->requests.load(), requests);
    EXPECT_EQ(failed, 3);
    // The value activated by the first answer is still there after the 500, the 429 and the
    // throttled call.
    EXPECT_EQ(QRemoteConfigs::GetValue("A"), "{}");
}

TEST_F(RemoteConfigTest, AFetchBeforeTheStartUpFailsSoALaterFetchRuns) {
    ASSERT_TRUE(QMX::QRemoteConfigsFirebase::Init());
    // No frame has run since Init(), so the fetch fails inside the call. The failure must also end
    // the running state, or the later Fetch() would be ignored as a second one.
    QRemoteConfigs::Fetch();
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(warnings.back(), "[FirebaseRemoteConfigsService] Firebase RemoteConfig is not initialized yet.");
    Pump();
    QRemoteConfigs::Fetch();
    Pump();
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(service->requests.load(), 1);
}

TEST_F(RemoteConfigTest, ClientRefusesASecondRequestWhileOneRunsInsteadOfWaiting) {
    platform::RemoteConfigClient& client = platform::RemoteConfigClient::Instance();
    std::vector<std::string> outcomes;
    // A set error means failure. Both results become text, so one comparison covers what came and
    // in which order.
    auto record = [&](const platform::FetchOutcome& o) {
        outcomes.push_back(o.error ? QMX::FirebaseUtils::GetFullErrorMessage(*o.error) : "completed");
    };
    client.FetchAsync(0, record);
    client.FetchAsync(0, record);
    Pump();
    // The refusal comes first although its call was made second: it needs no server, while the
    // first request ends when its worker is done.
    EXPECT_EQ(outcomes, (std::vector<std::string>{"Remote config fetch failed\na fetch is already running", "completed"}));
    EXPECT_EQ(service->requests.load(), 1);
    client.FetchAsync(0, record);  // the first has ended: a new request
    Pump();
    EXPECT_EQ(service->requests.load(), 2);
}

TEST_F(RemoteConfigTest, WithoutAServiceEveryCallSaysSoAndAFetchFails) {
    EXPECT_FALSE(QRemoteConfigs::IsInitialized());
    // Fetch() reports the failure through the event within the call, so a caller waiting for an
    // end isn't left hanging. The getters answer with an empty map, an empty string, false and no
    // time.
    QRemoteConfigs::Fetch();
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(QRemoteConfigs::GetDictionary().empty());
    EXPECT_EQ(QRemoteConfigs::GetValue("A"), "");
    EXPECT_FALSE(QRemoteConfigs::HasAnyCache());
    EXPECT_FALSE(QRemoteConfigs::CacheTimestamp());
    EXPECT_EQ(errors.size(), 5u);  // the time stamp asks for the cache
    EXPECT_EQ(errors[0],
              "[QRemoteConfigs] No remote config service attached. Please attach remote service to use this feature");
}

TEST_F(RemoteConfigTest, GameHelperFetchesAppliesAndFallsBackToTheDefaultGroup) {
    service->Answer(200, R"({"version": 1, "values": {"TestRemoteConfig": "{\"testBool1\": true}"}})");
    ASSERT_TRUE(QMX::QRemoteConfigsFirebase::Init());
    auto group = FirebaseManager::Initialize();
    // One frame at a time and six at most, so a task that never completes fails the assertion
    // below instead of hanging the run.
    for (int i = 0; i < 6 && !group.IsCompleted(); ++i) Pump(1);
    ASSERT_TRUE(group.IsCompleted());
    // The answer carries no group, so the default name is returned.
    EXPECT_EQ(group.Result(), "default_default");
    // The test calls neither Fetch() nor ApplyAllConfigs(), so a true here shows that Initialize()
    // did both.
    EXPECT_TRUE(QMX::QConfigs::GetConfig<QMX::TestRemoteConfig>()->testBool1);
}

}  // namespace
