// The local services over real HTTP on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <string>

#include "support/ServicesFixture.h"

namespace {
using services::Fault;
using services::Json;

// Exercises the local services route by route over HTTP, each test with a server instance of its
// own. Requests go through Post and PostRaw, which turn an answer into a status and a parsed body,
// with status 0 standing for no answer at all. Most tests log in first and pass the returned
// ticket along, since the server tells players apart by it. Time and failures are controlled from
// the test, by advancing the server's clock and by injecting faults, so no test waits for a real
// recharge.
class ServerTest : public ::testing::Test {
protected:
    struct Reply {
        int status = 0;  // 0: transport failure
        Json body;
    };
    Reply Post(const std::string& route, const Json& body, const std::string& ticket = "", double timeout = 2) {
        return PostRaw(route, body.dump(), ticket, timeout);
    }
    // Sends the body exactly as given, which lets a test send malformed JSON. A new client is made
    // for each call, so no connection or time-out carries over to the next.
    Reply PostRaw(const std::string& route, const std::string& body, const std::string& ticket, double timeout = 2) {
        httplib::Client client("127.0.0.1", services.server().port());
        client.set_connection_timeout(std::chrono::duration<double>(timeout));
        client.set_read_timeout(std::chrono::duration<double>(timeout));
        httplib::Headers headers;
        // Without a ticket the header is left out altogether rather than sent empty.
        if (!ticket.empty()) headers.emplace("X-Session-Ticket", ticket);
        auto res = client.Post(route, headers, body, "application/json");
        Reply r;
        if (!res) return r;
        r.status = res->status;
        // Parsing without exceptions: a body that is not JSON becomes a discarded value instead of
        // ending the test with a throw.
        r.body = Json::parse(res->body, nullptr, false);
        return r;
    }
    // Creates the account when the id is new, so tests can use any id without preparing it.
    std::string Login(const std::string& id) {
        Reply r = Post("/login", {{"customId", id}, {"createAccount", true}});
        EXPECT_EQ(r.status, 200);
        return r.body.value("sessionTicket", "");
    }
    Json Balances(const std::string& ticket) { return Post("/inventory", Json::object(), ticket).body["virtualCurrency"]; }

    testsupport::ServicesInstance services;
};

TEST_F(ServerTest, LoginCreatesOnceAndTicketsNameTheirPlayer) {
    Reply first = Post("/login", {{"customId", "device-a"}, {"createAccount", true}});
    ASSERT_EQ(first.status, 200);
    EXPECT_TRUE(first.body["newlyCreated"].get<bool>());
    Reply again = Post("/login", {{"customId", "device-a"}, {"createAccount", true}});
    // Creation was allowed again, but the account exists, so the same player comes back.
    EXPECT_FALSE(again.body["newlyCreated"].get<bool>());
    EXPECT_EQ(again.body["playerId"], first.body["playerId"]);
    // Each login hands out a ticket of its own, even for the same player.
    EXPECT_NE(again.body["sessionTicket"], first.body["sessionTicket"]);
    // The same text as an Android device id is another account.
    Reply android = Post("/login", {{"androidDeviceId", "device-a"}, {"createAccount", true}});
    EXPECT_NE(android.body["playerId"], first.body["playerId"]);
    // An unknown id without leave to create an account is not found, rather than created silently.
    EXPECT_EQ(Post("/login", {{"customId", "nobody"}, {"createAccount", false}}).status, 404);
    EXPECT_EQ(Post("/login", {{"customId", "x"}, {"createAccount", true}, {"titleId", "FFFFF"}}).status, 400);
}

TEST_F(ServerTest, BadRequestsGetAClearErrorAndChangeNothing) {
    // A valid ticket, so that the rows using it fail for their own reason and not for want of a
    // login.
    const std::string ticket = Login("p");
    struct Case {
        const char* what;
        std::string route, body, ticket;
        int status;
    } cases[] = {
        {"unknown route", "/nothing-here", "{}", ticket, 404},
        {"malformed JSON", "/player-data/update", "{\"data\": {", ticket, 400},
        {"not an object", "/player-data/update", "[1, 2]", ticket, 400},
        {"missing field", "/player-data/update", "{}", ticket, 400},
        {"value not a text", "/player-data/update", R"({"data": {"ItemCounts": 5}})", ticket, 400},
        {"no ticket", "/player-data/update", R"({"data": {"A": "1"}})", "", 401},
        {"wrong ticket", "/player-data/update", R"({"data": {"A": "1"}})", "0123456789abcdef", 401},
        {"login without id", "/login", R"({"createAccount": true})", "", 400},
        {"currency without amount", "/currency/add", R"({"code": "CO"})", ticket, 400},
        {"negative amount", "/currency/add", R"({"code": "CO", "amount": -5})", ticket, 400},
        {"catalog of no version", "/catalog", R"({"version": "0.0.1"})", ticket, 404},
    };
    for (const Case& c : cases) {
        // Sent raw, because some of the bodies are not valid JSON.
        Reply r = PostRaw(c.route, c.body, c.ticket);
        EXPECT_EQ(r.status, c.status) << c.what;
        EXPECT_TRUE(r.body.is_object() && r.body.contains("error") && r.body.contains("message")) << c.what;
    }
    // No row may have left anything behind: the player still has no data and no coins.
    EXPECT_TRUE(Post("/player-data", Json::object(), ticket).body["data"].empty());
    EXPECT_EQ(Balances(ticket)["CO"], 0);
}

TEST_F(ServerTest, EachPlayerReadsAndWritesOnlyItsOwnData) {
    const std::string a = Login("a"), b = Login("b");
    // Values are texts, so structured data such as the item counts travels as JSON inside a
    // string.
    ASSERT_EQ(Post("/player-data/update", {{"data", {{"ItemCounts", "{\"x\":1}"}}}}, a).status, 200);
    // The additional pair of braces makes the statistics an array holding one object, where the
    // data above is a plain object.
    ASSERT_EQ(Post("/statistics/update", {{"statistics", {{{"name", "Score"}, {"value", 7}}}}}, a).status, 200);
    ASSERT_EQ(Post("/currency/add", {{"code", "CO"}, {"amount", 40}}, a).status, 200);
    EXPECT_TRUE(Post("/player-data", Json::object(), b).body["data"].empty());
    EXPECT_TRUE(Post("/statistics", Json::object(), b).body["statistics"].empty());
    EXPECT_EQ(Balances(b)["CO"], 0);
    // Reading the 40 back shows that the amount did arrive, so the zero for the other player is
    // not just a lost write.
    EXPECT_EQ(Balances(a)["CO"], 40);
}

TEST_F(ServerTest, SeededContentAnswersAsAuthored) {
    const std::string t = Login("p");
    Json title = Post("/title-data", Json::object(), t).body["data"];
    // Only the presence of the keys is checked, so their values can be edited without breaking
    // this test.
    for (const char* key : {"MinimumAppVersionAndroid", "MinimumAppVersionIOS", "InterstitialIntervalInSeconds",
                            "LogDebugPlayStreamEvents"})
        EXPECT_TRUE(title.contains(key)) << key;
    Json catalog = Post("/catalog", {{"version", "1.2.0"}}, t).body;
    EXPECT_FALSE(catalog["items"].empty());
    Json balances = Balances(t);
    for (const char* code : {"HC", "CO", "EN"}) EXPECT_TRUE(balances.contains(code)) << code;
    EXPECT_FALSE(Post("/news", Json::object(), t).body["news"].empty());
}

TEST_F(ServerTest, PlayerDataKeepsKeyOrderAndLatestValueAcrossARestart) {
    const std::string t = Login("p");
    Post("/player-data/update", {{"data", {{"ItemCounts", "1"}}}}, t);
    Post("/player-data/update", {{"data", {{"EquippedItems", "2"}}}}, t);
    // The first key is written again after the second: it must take the new value yet keep its
    // first place.
    Post("/player-data/update", {{"data", {{"ItemCounts", "3"}}}}, t);
    services.Restart();
    // Tickets survive too: the session table is in the same file.
    Json data = Post("/player-data", Json::object(), t).body["data"];
    // Asserted, because the checks below index both entries.
    ASSERT_EQ(data.size(), 2u);
    // The entries come as an array of key and value, which is what lets the answer carry an order.
    EXPECT_EQ(data[0]["key"], "ItemCounts");
    EXPECT_EQ(data[0]["value"], "3");
    EXPECT_EQ(data[1]["key"], "EquippedItems");
    EXPECT_TRUE(data[0]["updated"].is_string());
}

TEST_F(ServerTest, EnergyRechargesOnTheServersClockUpToItsMaximum) {
    const std::string t = Login("p");
    Json inv = Post("/inventory", Json::object(), t).body;
    // Taken from the answer rather than fixed here, so the test holds for whatever maximum is
    // configured.
    const int max = inv["rechargeTimes"]["EN"]["rechargeMax"];
    // Two units are spent below, so at least two must be there.
    ASSERT_GT(max, 1);
    ASSERT_EQ(inv["virtualCurrency"]["EN"], max);
    // Nothing is recharging while the energy is full.
    EXPECT_EQ(inv["rechargeTimes"]["EN"]["secondsToRecharge"], 0);
    ASSERT_EQ(Post("/currency/subtract", {{"code", "EN"}, {"amount", 2}}, t).status, 200);
    inv = Post("/inventory", Json::object(), t).body;
    EXPECT_EQ(inv["virtualCurrency"]["EN"], max - 2);
    // Read right after spending, so it is the wait for the next single unit.
    const int period = inv["rechargeTimes"]["EN"]["secondsToRecharge"];
    ASSERT_GT(period, 0);
    // One period gives back one unit: from max - 2 to max - 1.
    services.server().AdvanceClock(period);
    EXPECT_EQ(Balances(t)["EN"], max - 1);
    // Ten periods would be enough for ten units, but only one is missing, so the balance stops at
    // the maximum.
    services.server().AdvanceClock(period * 10);
    EXPECT_EQ(Balances(t)["EN"], max);
    // More than is held: refused as a conflict, since a balance cannot be overdrawn.
    EXPECT_EQ(Post("/currency/subtract", {{"code", "EN"}, {"amount", max + 1}}, t).status, 409);
}

TEST_F(ServerTest, ACurrencyChangeWithAChangeIdAppliesOnce) {
    const std::string t = Login("p");
    // Every repeat is answered with 200, so a client can resend after a lost answer, but the
    // amount counts once.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Post("/currency/add", {{"code", "CO"}, {"amount", 25}, {"changeId", "c-1"}}, t).status, 200);
    Post("/currency/add", {{"code", "CO"}, {"amount", 5}, {"changeId", "c-2"}}, t);
    // 25 once plus 5 under the second id makes 30; counting each repeat would give 80.
    EXPECT_EQ(Balances(t)["CO"], 30);
    // The empty code of a currency the backend does not keep is refused.
    Reply empty = Post("/currency/add", {{"code", ""}, {"amount", 1}}, t);
    EXPECT_EQ(empty.status, 400);
    EXPECT_EQ(empty.body["error"], "UnknownCurrency");
}

TEST_F(ServerTest, TimeAnswersTheServersClockToAKnownToken) {
    // The accepted tokens are read from the backend's settings, so the test follows them when they
    // change.
    const auto settings = services::ServiceSettings::Load(std::string(ARVELLE_SOURCE_DIR) + "/resources/Backend");
    httplib::Client client("127.0.0.1", services.server().port());
    for (const std::string& token : {settings.timeDevelopmentToken, settings.timeProductionToken}) {
        auto res = client.Get("/time", {{"Authorization", token}});
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        // The body is a bare number of seconds. Two seconds of slack cover the clock moving on
        // between the answer and the comparison.
        EXPECT_NEAR(std::stoll(res->body), services.server().Now(), 2);
    }
    auto wrong = client.Get("/time", {{"Authorization", "nope"}});
    ASSERT_TRUE(wrong);
    EXPECT_EQ(wrong->status, 401);
    // A missing header is refused just like a wrong token.
    EXPECT_EQ(client.Get("/time")->status, 401);
}

TEST_F(ServerTest, FaultsAnswerTheNextCallsThenClear) {
    const std::string t = Login("p");
    // The count of 2 covers exactly the next two calls, and the third is answered normally.
    services.server().InjectFault("/news", Fault::Error, 2, 500);
    EXPECT_EQ(Post("/news", Json::object(), t).status, 500);
    EXPECT_EQ(Post("/news", Json::object(), t).status, 500);
    EXPECT_EQ(Post("/news", Json::object(), t).status, 200);

    // A count of -1 does not run out, so this fault stays until the faults are cleared below.
    services.server().InjectFault("/title-data", Fault::Refuse, -1);
    EXPECT_EQ(Post("/title-data", Json::object(), t).status, 0);
    EXPECT_EQ(Post("/title-data", Json::object(), t).status, 0);
    // Dropped once: the client sees no answer, and the next call goes through.
    services.server().InjectFault("/inventory", Fault::Drop, 1);
    EXPECT_EQ(Post("/inventory", Json::object(), t).status, 0);
    EXPECT_EQ(Post("/inventory", Json::object(), t).status, 200);
    services.server().InjectFault("/statistics", Fault::Delay, 1, 0, 5);
    // The client gives up after 0.3 s while the answer is held back for 5 s, so this too ends as
    // status 0.
    EXPECT_EQ(Post("/statistics", Json::object(), t, 0.3).status, 0);
    // Needed for the title data fault, which would otherwise refuse the next call as well.
    services.server().ClearFaults();
    EXPECT_EQ(Post("/title-data", Json::object(), t).status, 200);
    // Refused calls are counted too: two refused and one answered make 3.
    EXPECT_EQ(services.server().Calls("/title-data"), 3);
}

TEST_F(ServerTest, EventsAreKeptInOrderForInspection) {
    const std::string t = Login("p");
    Post("/events", {{"eventName", "first"}, {"body", {{"A", 1}}}}, t);
    Post("/events", {{"eventName", "second"}, {"body", Json::object()}}, t);
    // Sorted by id, so the rows come back in the order they were stored.
    auto rows = services.server().store()->Query("SELECT name, body FROM events ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]["name"], "first");
    // The body is stored as text and has to be parsed before a field can be read.
    EXPECT_EQ(Json::parse(rows[0]["body"].get<std::string>())["A"], 1);
    // An event without a name is refused.
    EXPECT_EQ(Post("/events", {{"body", Json::object()}}, t).status, 400);
}

TEST_F(ServerTest, RemoteConfigurationAnswersThePublishedValuesWithTheirVersion) {
    std::ifstream in(std::string(ARVELLE_SOURCE_DIR) + "/resources/Backend/RemoteConfig.json");
    // The expected values come from the published file itself, so editing that file does not break
    // the test.
    const Json published = Json::parse(in);
    httplib::Client client("127.0.0.1", services.server().port());
    // Sent without a ticket or token, as this route answers without a login.
    auto res = client.Get("/remote-config/values");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    const Json answer = Json::parse(res->body);
    EXPECT_EQ(answer["version"], published["version"]);
    EXPECT_EQ(answer["values"], published["values"]);

    // Faults work on a GET route as well, and this one is spent after a single call.
    services.server().InjectFault("/remote-config/values", Fault::Error, 1, 503);
    EXPECT_EQ(client.Get("/remote-config/values")->status, 503);
    EXPECT_EQ(client.Get("/remote-config/values")->status, 200);
}

}  // namespace
