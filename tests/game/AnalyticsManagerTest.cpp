// The analytics manager: what each record becomes on the two analytics services, the log
// lines it writes, and the records it refuses; then every kind of record through the real
// journal on disk.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/Analytics.h"
#include "platform/AnalyticsDelivery.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/World.h"
#include "services/AnalyticsManager.h"
#include "support/TempDirectory.h"

namespace {

// The product service, writing each call down as one line of text; the social log's calls
// come in through SocialAdapter.
class RecordingServices final : public ProductAnalyticsSdk {
public:
    // Each service has its own list, so a test sees the order of calls within one service but not
    // the order between the two.
    std::vector<std::string> Product;
    std::vector<std::string> Social;
    // Starts are counted apart from the calls, so the two lists hold nothing but events and a case
    // can compare them whole.
    int ProductStarts = 0;
    int SocialStarts = 0;

    // A null pointer gives "none" while an empty set gives "{}", so a test can tell an event
    // without parameters from one with an empty set. Text values get quotes and numbers do not: a
    // level sent as text shows as fb_level='7', a number as fb_success=1. Without the quotes a
    // change of type would go unnoticed.
    static std::string Params(const AnalyticsParameters* parameters) {
        if (!parameters) return "none";
        std::string text = "{";
        for (const auto& [key, value] : *parameters) {
            // Longer than one character means something already follows the opening brace, so a
            // comma is due.
            if (text.size() > 1) text += ",";
            const bool isText = std::holds_alternative<std::string>(value);
            text +=
                key + "=" + (isText ? "'" : "") + AnalyticsValueText(value) + (isText ? "'" : "");
        }
        return text + "}";
    }

    void Initialize() override { ++ProductStarts; }
    void NewDesignEvent(const std::string& id) override { Product.push_back("design " + id); }
    // The word "value" marks this overload in the list. Sending 3 for the shelf purchase gives
    // "design MainMenu:FreeAuction:BuyShelf value 3", which cannot be mistaken for the call
    // without a value.
    void NewDesignEvent(const std::string& id, float value) override {
        Product.push_back("design " + id + " value " + AnalyticsValueText(value));
    }
    void NewProgressionEvent(ProgressionStatus status, const std::string& id) override {
        Product.push_back(std::string("progression ") + Analytics::StatusName(status) + " " + id);
    }
    // Kept apart from the overload without a score, so that a starting order reported with "score
    // 0" would fail the comparison with "progression Start OderID_1".
    void NewProgressionEvent(ProgressionStatus status, const std::string& id, int score) override {
        Product.push_back(std::string("progression ") + Analytics::StatusName(status) + " " + id +
                          " score " + std::to_string(score));
    }
    // The item type stands in quotes because it may be empty: a resource type without a listed
    // category is written as "resource Sink Money 5 '' MainMenu:Collection:Visit", and the gap
    // stays visible.
    void NewResourceEvent(ResourceFlow flow, const std::string& currency, float amount,
                          const std::string& itemType, const std::string& itemId) override {
        Product.push_back(std::string("resource ") + Analytics::FlowName(flow) + " " + currency +
                          " " + AnalyticsValueText(amount) + " '" + itemType + "' " + itemId);
    }
    // Not an override: the product interface has no such call, and SocialAdapter forwards to it.
    // The name is quoted because it can contain spaces, as in 'Rewarded Shown'. Of the sum only
    // its presence is noted, not its amount.
    void LogAppEvent(const std::string& name, std::optional<float> valueToSum,
                     const AnalyticsParameters* parameters) {
        Social.push_back("'" + name + "' " + (valueToSum ? "sum" : "nosum") + " " +
                         Params(parameters));
    }
};

// The social log, counted and written down by the recorder.
class SocialAdapter final : public AppEventLog {
public:
    // Keeps a reference, so the recorder has to outlive the adapter.
    explicit SocialAdapter(RecordingServices& services) : _services(services) {}
    void Initialize() override { ++_services.SocialStarts; }
    void LogAppEvent(const std::string& name, std::optional<float> sum,
                     const AnalyticsParameters* parameters) override {
        _services.LogAppEvent(name, sum, parameters);
    }

private:
    RecordingServices& _services;
};

// Puts a real manager into a world of its own, between the event bus and the recorder. A test
// sends a record on the bus and then compares the recorded calls or the log lines. The services,
// the log sink, the log threshold and the bus are shared by the whole process, which is why both
// ends of a test set them back.
class AnalyticsManagerTest : public ::testing::Test {
protected:
    // The order matters: the manager starts both services as it comes to life, so the recorder has
    // to be in place before the component is added, or the starts would not be counted. The sink
    // is set earlier too, so that Lines also holds whatever the manager logs while starting.
    void SetUp() override {
        // The bus is static, so listeners from an earlier test would otherwise still answer the
        // records sent here.
        GEMP::ClearAllEvents();
        Analytics::SetProduct(&services);
        Analytics::SetAppEvents(&social);
        // The level becomes a one-letter prefix, so one string comparison checks both level and
        // text: an error reads "E Invalid cast analytics send". The lambda captures the fixture,
        // so it must be taken out again before the fixture goes.
        PlatformLog::SetSink([this](LogLevel level, std::string_view text) {
            Lines.push_back(std::string(level == LogLevel::Error     ? "E "
                                        : level == LogLevel::Warning ? "W "
                                                                     : "I ") +
                            std::string(text));
        });
        world = std::make_unique<World>();
        manager = &world->CreateGameObject("AnalyticsManager").AddComponent<AnalyticsManager>();
    }
    void TearDown() override {
        // The world goes first, so the manager is destroyed while the services and the sink it may
        // still use are in place.
        world.reset();
        PlatformLog::SetSink(nullptr);
        // One test raises this static threshold. Left raised, it would swallow log lines that
        // later tests expect.
        LogSystem::LogImportanceParam = LogSystem::LogImportance::unimportant;
        Analytics::SetProduct(nullptr);
        Analytics::SetAppEvents(nullptr);
        GEMP::ClearAllEvents();
    }

    // Wraps the values in a message and emits it. The tests look at the result straight after this
    // call without ticking the world, so they rely on the manager handling the record before Emit
    // returns.
    static void Send(AnalyticsType type, GAType gaType, bool social, int value, int score = 0,
                     const AnalyticsSend_Message::ValueList& values = {}) {
        GEMP::Emit(Events::AnalyticsSend, std::make_shared<AnalyticsSend_Message>(
                                              type, gaType, social, value, score, values));
    }

    // Must be declared before the adapter, which is built with a reference to it. Members are
    // destroyed in reverse order, so the adapter also goes first.
    RecordingServices services;
    SocialAdapter social{services};
    std::vector<std::string> Lines;
    std::unique_ptr<World> world;
    // Owned by the world through its game object. The pointer is stale once the object is
    // destroyed or the world is reset.
    AnalyticsManager* manager = nullptr;
};

// The manager was already created in SetUp, so the test only reads what that did. The size of 46
// pins the identifier table: adding or removing an entry means changing this number. RewardedShown
// has no entry because it is meant for the social log alone, and a product record of that type is
// refused.
TEST_F(AnalyticsManagerTest, StartsBothServicesOnceWhenItComesToLife) {
    EXPECT_EQ(services.ProductStarts, 1);
    EXPECT_EQ(services.SocialStarts, 1);
    EXPECT_EQ(manager->GaActions().size(), 46u);
    EXPECT_EQ(manager->GaActions().count(AnalyticsType::RewardedShown), 0u);
}

// One record and the calls it must lead to. An empty list is a requirement too: that service must
// not be called at all.
struct RecordCase {
    const char* Name;
    AnalyticsType Type;
    GAType Ga;
    bool ToSocial;
    int Value;
    int Score;
    AnalyticsSend_Message::ValueList Values;
    std::vector<std::string> ProductCalls;
    std::vector<std::string> SocialCalls;
};

// One manager serves the whole table, so the cases also show that a record leaves nothing behind
// that changes the next one.
TEST_F(AnalyticsManagerTest, TurnsEachRecordIntoTheServiceCallsItStandsFor) {
    using T = AnalyticsType;
    // Ga picks the kind of product call and NONE silences that half; ToSocial switches the social
    // half independently. A plain design record puts its value into the identifier, so stage 3
    // gives TutorialStage:3:Complete. A design value record sends the number beside the untouched
    // template, so stage 4 gives TutorialStage:{0}:Start with value 4. Level 7 with score 40 sends
    // just the level. A progression record of a type that is not an order, or a design record
    // without an identifier, sends nothing.
    const std::vector<RecordCase> cases = {
        {"tutorial stage 3 done",
         T::CompleteTutorialStage,
         GAType::DESIGN,
         true,
         3,
         0,
         {},
         {"design TutorialStage:3:Complete"},
         {"'TutorialStage3' nosum none"}},
        {"level 7 achieved",
         T::AchievedLevel,
         GAType::NONE,
         true,
         7,
         40,
         {},
         {},
         {"'AchievedLevel' nosum {fb_level='7'}"}},
        {"tutorial complete",
         T::CompleteTutorial,
         GAType::NONE,
         true,
         0,
         0,
         {},
         {},
         {"'CompleteTutorial' nosum {fb_success=1}"}},
        {"rewarded shown",
         T::RewardedShown,
         GAType::NONE,
         true,
         0,
         0,
         {{"Point", std::string("Upgrade")}},
         {},
         {"'Rewarded Shown' nosum {Point='Upgrade'}"}},
        {"unit unlocked",
         T::UnlockedUnit,
         GAType::NONE,
         true,
         0,
         0,
         {{"Unit type", std::string("Shape")}, {"Unit ID", 4}},
         {},
         {"'Unlocked Unit' nosum {Unit ID=4,Unit type='Shape'}"}},
        {"other social type keeps its name",
         T::MainMenuUpgradeVisit,
         GAType::NONE,
         true,
         0,
         0,
         {},
         {},
         {"'MainMenuUpgradeVisit' nosum none"}},
        {"progression of another type",
         T::StartTutorialStage,
         GAType::PROGRESSION,
         false,
         2,
         0,
         {},
         {},
         {}},
        {"order 1 starts",
         T::OrderIdStart,
         GAType::PROGRESSION,
         false,
         1,
         0,
         {},
         {"progression Start OderID_1"},
         {}},
        {"order 12 completes",
         T::OrderIdComplete,
         GAType::PROGRESSION,
         false,
         12,
         75,
         {},
         {"progression Complete OderID_12 score 75"},
         {}},
        {"free auction tier 2",
         T::FreeAuctionPick,
         GAType::DESIGN,
         false,
         2,
         0,
         {},
         {"design FreeAuction:Tier2:Pick"},
         {}},
        {"design value keeps the template",
         T::FreeAuctionBuyShelf,
         GAType::DESIGN_VALUE,
         false,
         3,
         0,
         {},
         {"design MainMenu:FreeAuction:BuyShelf value 3"},
         {}},
        {"design value with a {0} is not formatted",
         T::StartTutorialStage,
         GAType::DESIGN_VALUE,
         false,
         4,
         0,
         {},
         {"design TutorialStage:{0}:Start value 4"},
         {}},
        {"pattern sink is named Shape",
         T::SinkContentPattern,
         GAType::RESOURCE,
         false,
         120,
         0,
         {},
         {"resource Sink Money 120 'Content' Shape"},
         {}},
        {"upgrade sink",
         T::SinkUpgradeSalesRevenue,
         GAType::RESOURCE,
         false,
         50,
         0,
         {},
         {"resource Sink Money 50 'Upgrade' SalesRevenue"},
         {}},
        {"shelf sink",
         T::SinkPurchaseShelf,
         GAType::RESOURCE,
         false,
         900,
         0,
         {},
         {"resource Sink Money 900 'Purchase' Shelf"},
         {}},
        {"order reward source",
         T::SourceRewardOrderComplete,
         GAType::RESOURCE,
         false,
         25,
         0,
         {},
         {"resource Source Money 25 'Reward' OrderComplete"},
         {}},
        {"advertisement source",
         T::SourceADSpecialOffer,
         GAType::RESOURCE,
         false,
         300,
         0,
         {},
         {"resource Source Money 300 'AD' SpecialOffer"},
         {}},
        {"resource of an unlisted type",
         T::MainMenuCollectionVisit,
         GAType::RESOURCE,
         false,
         5,
         0,
         {},
         {"resource Sink Money 5 '' MainMenu:Collection:Visit"},
         {}},
        {"both halves, social first",
         T::CompleteTutorialStage,
         GAType::DESIGN,
         true,
         1,
         0,
         {},
         {"design TutorialStage:1:Complete"},
         {"'TutorialStage1' nosum none"}},
        {"no identifier: dropped", T::AchievedLevel, GAType::DESIGN, false, 7, 0, {}, {}, {}},
    };
    for (const RecordCase& c : cases) {
        // Adds the case name to a failure message, as the line number is the same for the whole
        // table.
        SCOPED_TRACE(c.Name);
        // The lists grow with each call, so they are emptied first and the comparison covers this
        // one record.
        services.Product.clear();
        services.Social.clear();
        Send(c.Type, c.Ga, c.ToSocial, c.Value, c.Score, c.Values);
        EXPECT_EQ(services.Product, c.ProductCalls);
        EXPECT_EQ(services.Social, c.SocialCalls);
    }
}

// The event can arrive without a message, and the manager must report that instead of reading
// through the null pointer. The count of one covers everything since SetUp, so starting the
// manager must not log anything either.
TEST_F(AnalyticsManagerTest, ANullRecordIsLoggedAsInvalidAndSendsNothing) {
    GEMP::Emit(Events::AnalyticsSend, nullptr);
    EXPECT_TRUE(services.Product.empty());
    EXPECT_TRUE(services.Social.empty());
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], "E Invalid cast analytics send");
}

// Checks the text and level of the log lines, then which of them survive a higher threshold. The
// number of a design value record is not logged, only its identifier.
TEST_F(AnalyticsManagerTest, LogsTheSocialEventAndTheIdentifierWithTheirImportance) {
    Send(AnalyticsType::UnlockedUnit, GAType::NONE, true, 0, 0,
         {{"Unit type", std::string("Color")}, {"Unit ID", 3}});
    Send(AnalyticsType::MainMenuUpgradeVisit, GAType::DESIGN, false, 0);
    Send(AnalyticsType::UpgradeBlowControl, GAType::DESIGN_VALUE, false, 2);
    // The parameters come out as Unit ID before Unit type although they were sent the other way
    // round, so the order of sending does not decide the order in the log.
    EXPECT_EQ(Lines, (std::vector<std::string>{
                         "W Anal type: Unlocked Unit, params: Unit ID: 3,Unit type: Color",
                         "W MainMenu:Upgrade:Visit", "W Upgrade:BlowControl:Purchase"}));

    // Above the threshold `important` only the very important identifiers remain.
    Lines.clear();
    // Four records follow but two lines remain. The social event and the design value fall below
    // this level, while progression and resource identifiers stay. Order 4 is logged with its
    // number filled in, and the resource by its item alone, without the amount of 25.
    LogSystem::LogImportanceParam = LogSystem::LogImportance::veryImportant;
    Send(AnalyticsType::UnlockedUnit, GAType::NONE, true, 0);
    Send(AnalyticsType::OrderIdStart, GAType::PROGRESSION, false, 4);
    Send(AnalyticsType::SourceRewardOrderComplete, GAType::RESOURCE, false, 25);
    Send(AnalyticsType::UpgradeBlowControl, GAType::DESIGN_VALUE, false, 2);
    EXPECT_EQ(Lines, (std::vector<std::string>{"W OderID_4", "W OrderComplete"}));
}

// The type exists but has no entry in the identifier table, so no resource call can be formed. The
// record is dropped with a single line naming the type. The search for a part of the text leaves
// the rest of the wording free.
TEST_F(AnalyticsManagerTest, ARecordWithoutIdentifierIsLoggedOnce) {
    Send(AnalyticsType::RewardedShown, GAType::RESOURCE, false, 10);
    EXPECT_TRUE(services.Product.empty());
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_NE(Lines[0].find("RewardedShown has no event identifier"), std::string::npos)
        << Lines[0];
}

// A manager still registered after its destruction would be called through a dead pointer by the
// next record. The tick of zero seconds gives the world a frame to finish the removal without
// letting time pass. From here on the fixture's manager pointer must not be used.
TEST_F(AnalyticsManagerTest, StopsListeningWhenDestroyed) {
    world->Destroy(manager->gameObject());
    world->Tick(0.f);
    Send(AnalyticsType::OrderIdStart, GAType::PROGRESSION, false, 1);
    EXPECT_TRUE(services.Product.empty());
}

// Every kind of record through the manager, the real delivery and its journal file.
TEST(AnalyticsJournalThroughManager, WritesOneLinePerCallWithItsFields) {
    GEMP::ClearAllEvents();
    TempDirectory directory;
    // Lives outside the block, so the contents can be compared after the delivery and the world
    // are gone.
    std::vector<nlohmann::json> lines;
    {
        AnalyticsDelivery::Settings settings;
        settings.Enabled = true;
        // Built before the world so that the manager's two Initialize calls already reach the
        // journal. Locals are destroyed in reverse order, so the manager also goes before the
        // delivery it writes to.
        AnalyticsDelivery delivery(settings, directory.Path());
        World world;
        world.CreateGameObject("AnalyticsManager").AddComponent<AnalyticsManager>();
        auto send = [](AnalyticsType type, GAType ga, bool social, int value, int score,
                       const AnalyticsSend_Message::ValueList& values = {}) {
            GEMP::Emit(Events::AnalyticsSend, std::make_shared<AnalyticsSend_Message>(
                                                  type, ga, social, value, score, values));
        };
        // Six records follow, each aimed at one service, so each adds one journal line.
        send(AnalyticsType::OrderIdStart, GAType::PROGRESSION, false, 1, 0);
        send(AnalyticsType::OrderIdComplete, GAType::PROGRESSION, false, 1, 25);
        send(AnalyticsType::MainMenuUpgradeVisit, GAType::DESIGN, false, 0, 0);
        send(AnalyticsType::UpgradeBlowControl, GAType::DESIGN_VALUE, false, 2, 0);
        send(AnalyticsType::SourceRewardOrderComplete, GAType::RESOURCE, false, 25, 0);
        send(AnalyticsType::RewardedShown, GAType::NONE, true, 0, 0,
             {{"Point", std::string("Order reward collect")}});
        // The file is read while the delivery is still alive, so what it holds back has to be
        // written out first.
        delivery.Flush();
        std::ifstream in(directory / AnalyticsDelivery::JournalFile);
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::json::parse(line));
        // Two starts and six records make eight. A failed ASSERT leaves the test here, which keeps
        // the fixed indexes 0 to 7 below within the vector.
        ASSERT_EQ(lines.size(), 8u);  // two Initialize calls first
        for (const auto& line : lines) {
            EXPECT_EQ(line["install"], delivery.InstallId());
            EXPECT_EQ(line["session"], delivery.SessionId());
            // The date takes 10 characters with its two dashes, the T one, the time 8 with its
            // colons and the Z one, 20 together. Fractions of a second or a numeric offset would
            // change the length.
            EXPECT_EQ(line["time"].get<std::string>().size(), 20u)
                << line["time"];  // ...T..:..:..Z
        }
    }
    GEMP::ClearAllEvents();
    // Joins service, call and fields into one string. The JSON library keeps object keys in
    // alphabetical order, so the expected text lists progression, score, status whatever order
    // they were written in.
    auto call = [&](std::size_t i) {
        return lines[i]["service"].get<std::string>() + " " + lines[i]["call"].get<std::string>() +
               " " + lines[i]["fields"].dump();
    };
    // The social log is started before the product service, and a start has no fields.
    EXPECT_EQ(call(0), "social Initialize {}");
    EXPECT_EQ(call(1), "product Initialize {}");
    EXPECT_EQ(call(2),
              R"(product NewProgressionEvent {"progression":"OderID_1","status":"Start"})");
    EXPECT_EQ(
        call(3),
        R"(product NewProgressionEvent {"progression":"OderID_1","score":25,"status":"Complete"})");
    EXPECT_EQ(call(4), R"(product NewDesignEvent {"eventId":"MainMenu:Upgrade:Visit"})");
    // The value 2 was sent as an integer but travels as a float, so the journal shows 2.0.
    EXPECT_EQ(call(5),
              R"(product NewDesignEvent {"eventId":"Upgrade:BlowControl:Purchase","value":2.0})");
    EXPECT_EQ(
        call(6),
        R"(product NewResourceEvent {"amount":25.0,"currency":"Money","flow":"Source","itemId":"OrderComplete","itemType":"Reward"})");
    // The parameters are nested under their own key, and without a sum there is no field for one.
    EXPECT_EQ(
        call(7),
        R"(social LogAppEvent {"name":"Rewarded Shown","parameters":{"Point":"Order reward collect"}})");
}

}  // namespace
