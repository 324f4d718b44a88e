// The remote parameters: parsing and merging documents, and the download routine against a
// local HTTP server.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "DataTestSupport.h"
#include "data/DataManager.h"
#include "data/NetworkDataObject.h"
#include "platform/World.h"
#include "support/LoopbackServer.h"

namespace {

using DataTest::DataFixture;
using P = NewtorkDataParam;

// The remote document is served as JSON, the way the real host sends it.
const std::string ConfigPath = "/config.json";
// A complete header line for the test server's replies, with the CRLF that ends each HTTP header.
const std::string JsonType = "Content-Type: application/json\r\n";

// Gives a fresh copy of the defaults that the data fixture also writes to its assets folder.
// EXPECT is used because ASSERT cannot be used in a function that returns a value.
NetworkDataObject Shipped() {
    NetworkDataObject data;
    EXPECT_TRUE(NetworkDataObject::Parse(DataTest::NetworkDefaults, data));
    return data;
}

TEST(RemoteParameters, ParseReadsEveryKnownParameter) {
    const NetworkDataObject data = Shipped();
    EXPECT_EQ(data.GetParam(P::RegularOrderChance), 60);
    EXPECT_TRUE(data.IsParamActive(P::ADBanner));
    EXPECT_FALSE(data.IsParamActive(P::None));  // never defined: 0, off
}

struct MergeCase {
    const char* Name;
    const char* Document;
    // What ParseUpdate should return. A document that changes nothing can still be accepted, as
    // the empty one is.
    bool Accepted;
    P Param;
    // The value of Param after the merge, which for a refused document is the default.
    int Expected;
};

// Merging needs no hub, files or clock, so this suite does without the data fixture.
class RemoteMerge : public ::testing::TestWithParam<MergeCase> {};

TEST_P(RemoteMerge, OverridesOnlyWhatTheDocumentNames) {
    NetworkDataObject data = Shipped();
    EXPECT_EQ(data.ParseUpdate(GetParam().Document), GetParam().Accepted);
    EXPECT_EQ(data.GetParam(GetParam().Param), GetParam().Expected);
    // One case changes the order chance itself, so the check that it kept its default is left out
    // there.
    if (GetParam().Param != P::RegularOrderChance) {
        EXPECT_EQ(data.GetParam(P::RegularOrderChance), 60) << "others keep their values";
    }
}

// In each entry P is the parameter's number and V its new value: 14 is the banner and 2 the
// regular order chance. With 2 given as 10 and then 80, the result is 80. The invalid document
// lacks its closing brackets, so even its well-formed entry must not be applied.
INSTANTIATE_TEST_SUITE_P(
    Documents, RemoteMerge,
    ::testing::Values(
        MergeCase{"BannerOff", R"({"NP": [{"P": 14, "V": 0}]})", true, P::ADBanner, 0},
        MergeCase{"UnknownNumberIgnored", R"({"NP": [{"P": 99, "V": 5}, {"P": -1, "V": 5}]})", true,
                  P::ADBanner, 1},
        MergeCase{"LaterDuplicateWins", R"({"NP": [{"P": 2, "V": 10}, {"P": 2, "V": 80}]})", true,
                  P::RegularOrderChance, 80},
        MergeCase{"InvalidJsonChangesNothing", R"({"NP": [{"P": 14, "V": 0})", false, P::ADBanner,
                  1},
        MergeCase{"WrongTypeChangesNothing", R"({"NP": [{"P": 14, "V": "off"}]})", false,
                  P::ADBanner, 1},
        MergeCase{"EmptyDocumentChangesNothing", "{}", true, P::ADBanner, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

class RemoteDownload : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        ASSERT_TRUE(DataManager::Start());
        _world = std::make_unique<World>();
        GEMP::AddAllInterfaceListeners(&_availability);
    }
    // The listener is taken off the bus while it still exists. The world, with the routines it
    // runs, goes before the base class resets the hub.
    void TearDown() override {
        GEMP::RemoveAllInterfaceListeners(&_availability);
        _world.reset();
        DataFixture::TearDown();
    }

    // Runs the download routine frame by frame until it ends (or 10 s pass).
    void Download() {
        // The download is a routine that moves on only when the world ticks, so a test has to
        // drive the frames itself.
        const RoutineHandle handle =
            _world->Routines().Start(DataManager::GetNetworkData(), nullptr);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (_world->Routines().IsRunning(handle) &&
               std::chrono::steady_clock::now() < deadline) {
            _world->Tick(1.f / 30.f);
            // The ticks advance game time only; this pause gives the request real time to finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // Tells a routine that ended by itself from one that was still running at the deadline.
        ASSERT_FALSE(_world->Routines().IsRunning(handle));
    }

    // Counts the events that tell views to look at the parameters again.
    struct Availability : IADRewardedAvailabilityEvent {
        int Count = 0;
        void I_ADRewardedAvailabilityEvent(const EventPayload&) override { ++Count; }
    } _availability;
    std::unique_ptr<World> _world;
};

TEST_F(RemoteDownload, MergesTheDocumentAndTellsTheViewsAfterwards) {
    LoopbackServer server;
    server.Respond(ConfigPath, 200, R"({"NP": [{"P": 14, "V": 0}, {"P": 99, "V": 1}]})", JsonType);
    DataManager::SetRemoteConfigUrl(server.Url(ConfigPath));
    Download();
    EXPECT_EQ(server.Requests(ConfigPath), 1);
    EXPECT_FALSE(DataManager::NetworkData().IsParamActive(P::ADBanner));
    EXPECT_EQ(DataManager::NetworkData().GetParam(P::RegularOrderChance), 60);
    // One event for the whole document, however many entries it holds.
    EXPECT_EQ(_availability.Count, 1);
}

TEST_F(RemoteDownload, HttpErrorKeepsTheDefaultsAndEmitsNothing) {
    LoopbackServer server;
    // The body is a valid document that would turn the banner off, so a banner still on shows that
    // the body of an error reply is not used.
    server.Respond(ConfigPath, 503, R"({"NP": [{"P": 14, "V": 0}]})", JsonType);
    DataManager::SetRemoteConfigUrl(server.Url(ConfigPath));
    Download();
    EXPECT_TRUE(DataManager::NetworkData().IsParamActive(P::ADBanner));
    EXPECT_EQ(_availability.Count, 0);
    EXPECT_TRUE(Logged(LogLevel::Info, "503"));
}

TEST_F(RemoteDownload, InvalidDocumentKeepsTheValuesAndEmitsNothing) {
    LoopbackServer server;
    // The status and content type both look right, as with a login page that answers in place of
    // the real host. Only parsing the body can reveal it.
    server.Respond(ConfigPath, 200, "<html>captive portal</html>", JsonType);
    DataManager::SetRemoteConfigUrl(server.Url(ConfigPath));
    Download();
    EXPECT_TRUE(DataManager::NetworkData().IsParamActive(P::ADBanner));
    EXPECT_EQ(_availability.Count, 0);
    EXPECT_TRUE(Logged(LogLevel::Warning, "not a valid document"));
}

TEST_F(RemoteDownload, NoAddressMeansNoRequest) {
    DataManager::SetRemoteConfigUrl("");
    Download();
    EXPECT_EQ(_availability.Count, 0);
}

// A refused address ends like a failed download: the routine finishes, the values stay and no
// event goes out.
TEST_F(RemoteDownload, PlainHttpToAnotherHostIsRefused) {
    DataManager::SetRemoteConfigUrl("http://example.com/config.json");
    Download();
    EXPECT_EQ(_availability.Count, 0);
    EXPECT_TRUE(DataManager::NetworkData().IsParamActive(P::ADBanner));
}

}  // namespace
