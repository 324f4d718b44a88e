// The analytics collector against a server on 127.0.0.1: batches by count and by time, the
// exact request body, a failed batch kept on disk and sent by the next run, back-off, and the
// bound on the queue.
#include "platform/AnalyticsCollector.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <BuildSettings.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/AnalyticsDelivery.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Storage.h"
#include "support/LoopbackServer.h"
#include "support/TempDirectory.h"

namespace {

using namespace std::chrono_literals;
using Clock_ = std::chrono::steady_clock;

// Pumps until the request in flight has ended (false after 30 s).
bool PumpUntilIdle(AnalyticsCollector& collector, Clock_::time_point now) {
    // The deadline runs on the real clock, while `now` is the pretended time given to the
    // collector. Each pump gets the same `now`, so however long the server takes, no event grows
    // older and no back-off runs out during the wait.
    const auto giveUp = Clock_::now() + 30s;
    // If nothing is due, this pump starts no request and the function returns true at once. True
    // therefore doesn't mean a batch went out, which is why the tests also count requests.
    collector.Pump(now);
    while (collector.Sending()) {
        if (Clock_::now() > giveUp) return false;
        std::this_thread::sleep_for(5ms);
        collector.Pump(now);
    }
    return true;
}

// One event as a single line of JSON: Event(1) is named "e1". There is no line break at the end,
// as the outbox test adds its own when it compares the file byte for byte.
std::string Event(int n) {
    return "{\"event\":\"e" + std::to_string(n) + "\",\"properties\":{\"distinct_id\":\"x\"}}";
}

// Names come back in the order of the batch array, so comparing them checks the order of sending
// too. A body that isn't JSON makes parse throw, which fails the test.
std::vector<std::string> EventNames(const std::string& body) {
    std::vector<std::string> names;
    const nlohmann::json parsed = nlohmann::json::parse(body);
    for (const auto& event : parsed["batch"]) names.push_back(event["event"]);
    return names;
}

// Gives each test its own server, directory and start time. Time is simulated by passing t0 plus
// an offset to the collector, so waits of many seconds cost no real time.
class AnalyticsCollectorTest : public ::testing::Test {
protected:
    // Two collectors built from this in one test share the outbox path, which is how a second run
    // finds what the first one left.
    AnalyticsCollector::Settings Settings() {
        AnalyticsCollector::Settings settings;
        settings.Url = server.Url("");
        settings.Key = "phc_test_key";
        settings.OutboxPath = directory / "outbox.jsonl";
        settings.BatchSize = 3;
        settings.BatchDelay = 10s;
        settings.RetryFirst = 5s;
        // Doubling 5 s gives 10 s and then 20 s, so a limit of 12 s first shows at the third wait.
        settings.RetryLongest = 12s;
        return settings;
    }
    void SetUp() override { server.Respond("/batch/", 200, "{\"status\":1}"); }

    LoopbackServer server;
    TempDirectory directory;
    const Clock_::time_point t0 = Clock_::now();
};

TEST_F(AnalyticsCollectorTest, SendsABatchWhenEnoughEventsWaitOrTheOldestHasWaitedLongEnough) {
    AnalyticsCollector collector(Settings(), t0);
    collector.Add(Event(1), t0);
    collector.Add(Event(2), t0);
    // Two events are fewer than the batch of three, and one second is short of the ten-second
    // delay, so neither rule applies.
    ASSERT_TRUE(PumpUntilIdle(collector, t0 + 1s));
    EXPECT_EQ(server.Requests("/batch/"), 0);
    collector.Add(Event(3), t0 + 2s);
    collector.Add(Event(4), t0 + 2s);
    ASSERT_TRUE(PumpUntilIdle(collector, t0 + 2s));  // three wait: the first three go
    EXPECT_EQ(server.Requests("/batch/"), 1);
    EXPECT_EQ(collector.Queued(), 1u);
    // The fourth event was added at t0 + 2 s, so it is only 3 s old here and falls due at t0 + 12
    // s.
    ASSERT_TRUE(PumpUntilIdle(collector, t0 + 5s));
    EXPECT_EQ(server.Requests("/batch/"), 1) << "the fourth has not waited long enough";
    // Exactly 10 s after the fourth event was added: reaching the delay is enough, it need not be
    // exceeded.
    ASSERT_TRUE(PumpUntilIdle(collector, t0 + 12s));
    ASSERT_EQ(server.Requests("/batch/"), 2);
    EXPECT_EQ(collector.Queued(), 0u);
    EXPECT_EQ(collector.BatchesSent(), 2);

    const auto received = server.ReceivedFor("/batch/");
    EXPECT_EQ(EventNames(received[0].Body), (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_EQ(EventNames(received[1].Body), (std::vector<std::string>{"e4"}));
    EXPECT_EQ(received[0].Method, "POST");
    EXPECT_FALSE(Storage::Exists(directory / "outbox.jsonl")) << "nothing left to send";
}

TEST_F(AnalyticsCollectorTest, AFailedBatchStaysOnDiskAndTheNextRunSendsIt) {
    // Replaces the 200 answer from SetUp for the same path.
    server.Respond("/batch/", 503, "busy");
    std::vector<std::string> lines;
    // The sink is global and holds a reference to `lines`, so it must be removed before `lines`
    // goes out of scope.
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    {
        // The block ends the first run: this collector is gone before the outbox is read and the
        // next one is built.
        AnalyticsCollector collector(Settings(), t0);
        for (int n = 1; n <= 3; ++n) collector.Add(Event(n), t0);
        ASSERT_TRUE(PumpUntilIdle(collector, t0));
        EXPECT_EQ(server.Requests("/batch/"), 1);
        EXPECT_EQ(collector.Queued(), 3u);
        // Back-off: 5 s, then 10 s, then at most 12 s.
        ASSERT_TRUE(PumpUntilIdle(collector, t0 + 4s));
        EXPECT_EQ(server.Requests("/batch/"), 1);
        ASSERT_TRUE(PumpUntilIdle(collector, t0 + 5s));
        EXPECT_EQ(server.Requests("/batch/"), 2);
        // The second attempt failed at t0 + 5 s and the wait is now 10 s, so the third is due at
        // t0 + 15 s. This is one second early.
        ASSERT_TRUE(PumpUntilIdle(collector, t0 + 14s));
        EXPECT_EQ(server.Requests("/batch/"), 2);
        ASSERT_TRUE(PumpUntilIdle(collector, t0 + 15s));
        EXPECT_EQ(server.Requests("/batch/"), 3);
        // 15 s plus the capped wait of 12 s. Without the cap the fourth attempt would come only at
        // t0 + 35 s.
        ASSERT_TRUE(PumpUntilIdle(collector, t0 + 27s));
        EXPECT_EQ(server.Requests("/batch/"), 4);
    }
    PlatformLog::SetSink(nullptr);
    std::size_t failures = 0;
    for (const auto& line : lines)
        if (line.find("HTTP status 503") != std::string::npos) ++failures;
    // Four attempts got a 503, yet only one line may mention it.
    EXPECT_EQ(failures, 1u) << "a run of failures is logged once";
    // The collector key must not appear in any logged line.
    for (const auto& line : lines) EXPECT_EQ(line.find("phc_test_key"), std::string::npos) << line;

    const auto outbox = Storage::ReadAllText(directory / "outbox.jsonl");
    ASSERT_TRUE(outbox);
    // The failed events are kept oldest first, one to a line, with a line break after the last one
    // too.
    EXPECT_EQ(*outbox, Event(1) + "\n" + Event(2) + "\n" + Event(3) + "\n");

    server.Respond("/batch/", 200, "{\"status\":1}");
    const auto later = t0 + 100s;
    AnalyticsCollector next(Settings(), later);
    // Checked before any pump: the constructor itself loads the outbox.
    EXPECT_EQ(next.Queued(), 3u);
    // The three loaded events already fill a batch, so no delay has to pass.
    ASSERT_TRUE(PumpUntilIdle(next, later));  // due at once
    // The server counts across both collectors: four refused attempts and this one.
    ASSERT_EQ(server.Requests("/batch/"), 5);
    EXPECT_EQ(EventNames(server.ReceivedFor("/batch/").back().Body),
              (std::vector<std::string>{"e1", "e2", "e3"}));
    EXPECT_EQ(next.Queued(), 0u);
    EXPECT_FALSE(Storage::Exists(directory / "outbox.jsonl"));
}

TEST_F(AnalyticsCollectorTest, AFullQueueDropsTheOldestAndSaysHowMany) {
    auto settings = Settings();
    settings.MaxQueued = 4;
    // A queue limited to 4 can never reach a batch of 10, so only the delay can trigger the
    // sending.
    settings.BatchSize = 10;
    std::vector<std::string> lines;
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    AnalyticsCollector collector(settings, t0);
    // Seven events into four places: e1, e2 and e3 are pushed out and e4 to e7 stay.
    for (int n = 1; n <= 7; ++n) collector.Add(Event(n), t0);
    EXPECT_EQ(collector.Queued(), 4u);
    EXPECT_EQ(collector.Dropped(), 3u);
    ASSERT_TRUE(PumpUntilIdle(collector, t0 + 10s));
    PlatformLog::SetSink(nullptr);
    ASSERT_EQ(server.Requests("/batch/"), 1);
    EXPECT_EQ(EventNames(server.ReceivedFor("/batch/")[0].Body),
              (std::vector<std::string>{"e4", "e5", "e6", "e7"}));
    ASSERT_FALSE(lines.empty());
    // The first line logged already carries the full count of 3, so the drops are reported
    // together and not one by one.
    EXPECT_NE(lines[0].find("dropped the 3 oldest events"), std::string::npos) << lines[0];
}

TEST_F(AnalyticsCollectorTest, UnreadableOutboxLinesAreSkippedAndARefusedUrlSendsNothing) {
    // One good event, one line that isn't JSON, and one that is JSON but has no event name. The
    // file must exist before the collector is built, because the constructor reads it.
    Storage::WriteAllTextAtomic(directory / "outbox.jsonl", Event(1) + "\nnot json\n{\"x\":1}\n");
    auto settings = Settings();
    settings.Url = "http://example.com";  // plain http off the loopback interface
    std::vector<std::string> lines;
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    AnalyticsCollector collector(settings, t0);
    // Removing the sink here shows that both messages checked below come from the constructor.
    PlatformLog::SetSink(nullptr);
    EXPECT_FALSE(collector.CanSend());
    // The good event is still loaded and kept, although this collector can't send.
    EXPECT_EQ(collector.Queued(), 1u);
    // Well past the 10 s delay, so it is the refused URL that holds the event back and not its
    // age.
    collector.Pump(t0 + 60s);
    EXPECT_FALSE(collector.Sending());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("plain http is allowed only to a loopback address"), std::string::npos);
    EXPECT_NE(lines[1].find("2 unreadable lines skipped"), std::string::npos);
}

// The whole path: service calls through the delivery's worker into one batch on the server.
TEST(AnalyticsDeliveryCollector, SendsTheServiceCallsAsBatchCaptureEvents) {
    LoopbackServer server;
    server.Respond("/batch/", 200, "{\"status\":1}");
    TempDirectory directory;
    // The clock is frozen so that the timestamps in the body can be compared exactly. The source
    // is global and is put back after the run.
    Clock::SetSource([] { return int64_t{1717243200}; });  // 2024-06-01T12:00:00Z
    AnalyticsDelivery::Settings settings;
    settings.Enabled = true;
    settings.CollectorUrl = server.Url("/");
    settings.CollectorKey = "phc_test_key";
    // Equal to the number of service calls below, so that they fit one batch.
    settings.BatchSize = 3;
    settings.FlushInterval = 50ms;
    std::string install;
    std::string session;
    {
        // The delivery has to exist before the calls, which go through the global Analytics
        // services and never name it. Its ids are copied out because they are needed after it is
        // destroyed.
        AnalyticsDelivery delivery(settings, directory.Path());
        install = delivery.InstallId();
        session = delivery.SessionId();
        Analytics::Product().NewProgressionEvent(ProductAnalyticsSdk::ProgressionStatus::Complete,
                                                 "OderID_2", 50);
        // 0.5 is exact as a float and as a double, so the value in the JSON compares equal to the
        // literal expected below.
        Analytics::Product().NewDesignEvent("Upgrade:SalesRevenue:Purchase", 0.5f);
        const AnalyticsParameters parameters{{"fb_level", std::string("2")}};
        Analytics::AppEvents().LogAppEvent("AchievedLevel", std::nullopt, &parameters);
        delivery.Flush();
        // The sending happens on another thread, so the test waits for the request to arrive
        // before it ends the run.
        ASSERT_TRUE(server.WaitForRequests("/batch/", 1));
    }
    Clock::SetSource(nullptr);
    const auto received = server.ReceivedFor("/batch/");
    ASSERT_EQ(received.size(), 1u);
    // In this notation a list of pairs that each start with a string becomes an object, and other
    // lists become arrays. The order of the three events therefore matters, while the order of
    // keys doesn't.
    const nlohmann::json expected = {{"api_key", "phc_test_key"},
                                     {"batch",
                                      {{{"event", "OderID_2"},
                                        {"properties",
                                         {{"distinct_id", install},
                                          {"session_id", session},
                                          {"service", "product"},
                                          {"call", "NewProgressionEvent"},
                                          {"app_version", BuildSettings::Version},
                                          {"status", "Complete"},
                                          {"progression", "OderID_2"},
                                          {"score", 50}}},
                                        {"timestamp", "2024-06-01T12:00:00Z"}},
                                       {{"event", "Upgrade:SalesRevenue:Purchase"},
                                        {"properties",
                                         {{"distinct_id", install},
                                          {"session_id", session},
                                          {"service", "product"},
                                          {"call", "NewDesignEvent"},
                                          {"app_version", BuildSettings::Version},
                                          {"eventId", "Upgrade:SalesRevenue:Purchase"},
                                          {"value", 0.5}}},
                                        {"timestamp", "2024-06-01T12:00:00Z"}},
                                       {{"event", "AchievedLevel"},
                                        {"properties",
                                         {{"distinct_id", install},
                                          {"session_id", session},
                                          {"service", "social"},
                                          {"call", "LogAppEvent"},
                                          {"app_version", BuildSettings::Version},
                                          {"name", "AchievedLevel"},
                                          {"fb_level", "2"}}},
                                        {"timestamp", "2024-06-01T12:00:00Z"}}}}};
    // Comparing parsed values ignores spacing, but a missing or extra field still fails.
    EXPECT_EQ(nlohmann::json::parse(received[0].Body), expected) << received[0].Body;
    EXPECT_NE(received[0].Head.find("POST /batch/ HTTP/1.1"), std::string::npos);
    EXPECT_NE(install, session);
    // The install id outlives the run; the session id does not.
    AnalyticsDelivery again(settings, directory.Path());
    // The second delivery uses the same directory, which is where the install id is found again.
    EXPECT_EQ(again.InstallId(), install);
    EXPECT_NE(again.SessionId(), session);
}

}  // namespace
