// The event catalogue: every handler interface is bound to its own event and receives its
// own record; GEMPMessage emits at most once; the records' constructors; the payload holder.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "core/GEMP.h"
#include "platform/Log.h"

namespace {

// Implements every handler interface of the table and records which handler saw which
// payload address.
class EveryHandler : public virtual IEventBase
#define GW_TEST_BASE(value, Name, Record, Handler) , public I##Handler
                     GW_EVENT_TABLE(GW_TEST_BASE, GW_EVENT_IGNORE)
#undef GW_TEST_BASE
{
public:
    struct Call {
        Events Handler;
        const void* Payload;
    };
    // Cleared by the test before each emit, so one entry afterwards means exactly one handler ran
    // for that event.
    std::vector<Call> Calls;

// Expands to one override for each table row that has a handler. The entry stores the event of the
// row, not the handler's name, because the two can differ. A payload delivered to the wrong
// handler therefore shows up as the wrong event value.
#define GW_TEST_HANDLER(value, Name, Record, Handler)                  \
    void I_##Handler(const HandlerArgument_t<Record>& data) override { \
        Calls.push_back({Events::Name, AddressOf(data)});              \
    }
    GW_EVENT_TABLE(GW_TEST_HANDLER, GW_EVENT_IGNORE)
#undef GW_TEST_HANDLER

private:
    // Handlers of events without a record receive the holder itself, while the others receive a
    // shared_ptr to their record. The two overloads let the one macro above serve both. For a
    // shared_ptr the template is the exact match, so it wins over an implicit conversion to
    // EventPayload.
    static const void* AddressOf(const EventPayload& data) {
        return data.Address();
    }
    template <class T>
    static const void* AddressOf(const std::shared_ptr<T>& data) {
        return data.get();
    }
};

// Builds a payload of the type a table row declares, so that the test can emit the whole table
// without a list of its own. The choice is made at compile time, and the branches not taken are
// discarded for that type.
template <class Record>
EventPayload MakeRecord() {
    if constexpr (std::is_same_v<Record, NoPayload>) {
        return {};
    } else if constexpr (std::is_default_constructible_v<Record>) {
        return std::make_shared<Record>();
    } else {
        // A record without a default constructor must be constructible from a GEMPMessage, or this
        // line stops compiling. A new record with another constructor needs its own branch.
        return std::make_shared<Record>(
            GEMPMessage(Events::RemakeModel, Events::ADCancelWatch, nullptr, nullptr));
    }
}

class EventCatalogueTest : public ::testing::Test {
protected:
    // The bus is static state shared by all tests in the process, so it is emptied before and
    // after each one. The sink captures this fixture, which is why TearDown has to take it away
    // before the fixture is destroyed.
    void SetUp() override {
        GEMP::ClearAllEvents();
        PlatformLog::SetSink([this](LogLevel, std::string_view text) { Lines.emplace_back(text); });
    }
    void TearDown() override {
        PlatformLog::SetSink(nullptr);
        GEMP::ClearAllEvents();
    }
    std::vector<std::string> Lines;
};

TEST_F(EventCatalogueTest, EveryHandlerReceivesOnlyItsOwnEventWithItsOwnRecord) {
    EveryHandler handler;
    GEMP::AddAllInterfaceListeners(&handler);

// The trailing dots absorb the handler argument, which lets the same macro expand both kinds of
// row, with and without a handler. Comparing payload addresses rather than contents shows that the
// handler received the very record that was emitted. For an event without a record both addresses
// come from an empty payload.
#define GW_TEST_EMIT(value, Name, Record, ...)                      \
    {                                                               \
        SCOPED_TRACE(#Name);                                        \
        handler.Calls.clear();                                      \
        EventPayload payload = MakeRecord<Record>();                \
        GEMP::Emit(Events::Name, payload);                          \
        if (Events::Name == Events::ADCancelWatch) {                \
            EXPECT_TRUE(handler.Calls.empty());                     \
        } else {                                                    \
            ASSERT_EQ(handler.Calls.size(), 1u);                    \
            EXPECT_EQ(handler.Calls[0].Handler, Events::Name);      \
            EXPECT_EQ(handler.Calls[0].Payload, payload.Address()); \
        }                                                           \
    }
    GW_EVENT_TABLE(GW_TEST_EMIT, GW_TEST_EMIT)
#undef GW_TEST_EMIT

    EXPECT_TRUE(Lines.empty());  // no record was refused
    // The handler is a local object, so it leaves the bus here, before its lifetime ends. TearDown
    // would be too late, as it runs after the test body has returned.
    GEMP::RemoveAllInterfaceListeners(&handler);
}

TEST_F(EventCatalogueTest, TheTableHasNinetyOneNamedValuesAndNinetyHandlers) {
    // A set drops duplicates, so a size of 91 shows that the names differ from one another as well
    // as how many there are.
    std::set<std::string> names;
    for (int value = 0; value < EventCount; ++value) {
        names.emplace(EventName(static_cast<Events>(value)));
    }
    EXPECT_EQ(names.size(), 91u);
    EXPECT_EQ(EventName(Events::HideShowShelf), "HideShowShelf");
    EXPECT_EQ(static_cast<int>(Events::ADCancelWatch), 59);
    // Valid values run from 0 to 90, so 91 and -1 are the nearest ones outside at each end.
    EXPECT_EQ(EventName(static_cast<Events>(91)), "Unknown");
    EXPECT_EQ(EventName(static_cast<Events>(-1)), "Unknown");

    EveryHandler handler;
    GEMP::AddAllInterfaceListeners(&handler);
    int handled = 0;
    // An event can be found once something has subscribed to it. With one object implementing all
    // the handlers, the count equals the number of events that have a handler: 91 values less
    // ADCancelWatch.
    for (int value = 0; value < EventCount; ++value) {
        if (GEMP::FindEvent(static_cast<Events>(value))) ++handled;
    }
    EXPECT_EQ(handled, 90);
    EXPECT_EQ(GEMP::FindEvent(Events::ADCancelWatch), nullptr);
    GEMP::RemoveAllInterfaceListeners(&handler);
}

TEST_F(EventCatalogueTest, TheExceptionsOfTheNamingRuleAreBoundAsDeclared) {
    // These are checked while compiling, so the body does nothing at run time. A handler may be
    // singular where its event is plural, and UpgradeLevelUpAD shares the record of
    // UpgradeLevelUp.
    static_assert(IBuyRandomShopElement::EventType == Events::BuyRandomShopElements);
    static_assert(std::is_same_v<IUpgradeLevelUpAD::Payload, UpgradeLevelUp_Message>);
    static_assert(std::is_same_v<IBuyRandomShopElement::Payload, NoPayload>);
    static_assert(std::is_same_v<IOrderPrepared::Payload, OrderPrepared_Message>);
}

TEST_F(EventCatalogueTest, AnEmitOfAnUnknownValueDoesNothing) {
    EveryHandler handler;
    GEMP::AddAllInterfaceListeners(&handler);
    // Both values lie outside the enumeration, one past each end, and reach the bus through a
    // cast. The emit must return without calling a handler.
    GEMP::Emit(static_cast<Events>(500));
    GEMP::Emit(static_cast<Events>(-3));
    EXPECT_TRUE(handler.Calls.empty());
    GEMP::RemoveAllInterfaceListeners(&handler);
}

// --- GEMPMessage ----------------------------------------------------------------------------

// Records the completion and failure events of advertisement requests.
class AdOutcome : public IRemakeModel, public ICollectOrderReward {
public:
    std::vector<std::string> Seen;
    // Kept as plain addresses for comparison only, since the records may be gone by the time a
    // test looks at them.
    std::vector<const CollectOrderReward_Message*> Rewards;
    // Runs as the last step of the handler, so what was received is already noted when the action
    // frees the record's owner.
    std::function<void()> OnReward;

    void I_RemakeModel(const EventPayload&) override { Seen.push_back("RemakeModel"); }
    void I_CollectOrderReward(const std::shared_ptr<CollectOrderReward_Message>& data) override {
        // A missing record is noted as plain, the same text as a record whose RewardedAD is false.
        Seen.push_back(data && data->RewardedAD ? "Reward:AD" : "Reward:plain");
        Rewards.push_back(data.get());
        if (OnReward) OnReward();
    }
};

// Adds a registered listener to the base fixture. The order is mirrored in TearDown: the listener
// is removed while the bus still knows it, and only then is the bus cleared.
class GEMPMessageTest : public EventCatalogueTest {
protected:
    void SetUp() override {
        EventCatalogueTest::SetUp();
        GEMP::AddAllInterfaceListeners(&Outcome);
    }
    void TearDown() override {
        GEMP::RemoveAllInterfaceListeners(&Outcome);
        EventCatalogueTest::TearDown();
    }
    AdOutcome Outcome;
};

TEST_F(GEMPMessageTest, EmitsOnlyTheFirstOfItsTwoEventsAndOnlyOnce) {
    struct Case {
        const char* Calls;  // c = EmitCompleteEvent, f = EmitFailEvent
        const char* Expected;
    };
    // Both outcomes use the same event and differ only in their record, so the text in Seen tells
    // which one was sent. With "fc" the failure goes out first as "Reward:plain" and the
    // completion that follows adds nothing. The repeated calls in "cc" and "ff" also leave a
    // single entry.
    for (const Case& c : {Case{"cf", "Reward:AD"}, Case{"cc", "Reward:AD"},
                          Case{"fc", "Reward:plain"}, Case{"ff", "Reward:plain"}}) {
        SCOPED_TRACE(c.Calls);
        Outcome.Seen.clear();
        GEMPMessage message(Events::CollectOrderReward, Events::CollectOrderReward,
                            std::make_shared<CollectOrderReward_Message>(
                                ResourceAmount{ResourceType::MONEY, 50}, true),
                            std::make_shared<CollectOrderReward_Message>(
                                ResourceAmount{ResourceType::MONEY, 10}, false));
        EXPECT_FALSE(message.IsSend());
        for (const char* call = c.Calls; *call; ++call) {
            *call == 'c' ? message.EmitCompleteEvent() : message.EmitFailEvent();
        }
        EXPECT_TRUE(message.IsSend());
        EXPECT_EQ(Outcome.Seen, (std::vector<std::string>{c.Expected}));
    }
}

// The request stores a copy of the message, and the sent flag belongs to each copy. A requester
// that keeps its own message can't learn from it whether the request has been answered.
TEST_F(GEMPMessageTest, TheCopyHeldByThePayloadKeepsItsOwnFlag) {
    GEMPMessage requester(Events::RemakeModel, Events::ADCancelWatch, nullptr, nullptr);
    auto request = std::make_shared<ADRewardedShow_Message>(requester);

    request->GEMPMess.EmitCompleteEvent();
    request->GEMPMess.EmitFailEvent();

    EXPECT_EQ(Outcome.Seen, (std::vector<std::string>{"RemakeModel"}));
    EXPECT_TRUE(request->GEMPMess.IsSend());
    EXPECT_FALSE(requester.IsSend());
}

TEST_F(GEMPMessageTest, DeliversItsRecordByReferenceAndNullWhenItHasNone) {
    auto reward = std::make_shared<CollectOrderReward_Message>(ResourceAmount{}, true);
    GEMPMessage withRecord(Events::CollectOrderReward, Events::ADCancelWatch, reward, nullptr);
    GEMPMessage without(Events::CollectOrderReward, Events::ADCancelWatch, nullptr, nullptr);

    withRecord.EmitCompleteEvent();
    without.EmitCompleteEvent();

    // Equal addresses show that the record is shared with the listener and not cloned. The second
    // entry is null because a message without a record still emits its event.
    EXPECT_EQ(Outcome.Rewards,
              (std::vector<const CollectOrderReward_Message*>{reward.get(), nullptr}));
}

TEST_F(GEMPMessageTest, AListenerMayFreeTheRequestThatCarriesTheMessage) {
    // The advertising controller keeps the request; the reward handler ends the advertisement
    // and drops it while the completion event is still being delivered.
    auto request = std::make_shared<ADShowInterstitional_Message>(GEMPMessage(
        Events::CollectOrderReward, Events::CollectOrderReward,
        std::make_shared<CollectOrderReward_Message>(ResourceAmount{ResourceType::MONEY, 5}, true),
        nullptr));
    AdOutcome second;
    // This runs inside EmitCompleteEvent of the message that the request holds, so the reset
    // destroys the object whose method is still on the stack. The failure call before it must
    // already find the flag set, which means the flag is raised before the event goes out.
    Outcome.OnReward = [&] {
        request->GEMPMess.EmitFailEvent();  // already sent: nothing
        request.reset();
    };
    // Registered after Outcome, so it is called once the request is already gone.
    GEMP::AddAllInterfaceListeners(&second);

    request->GEMPMess.EmitCompleteEvent();

    EXPECT_EQ(Outcome.Seen, (std::vector<std::string>{"Reward:AD"}));
    ASSERT_EQ(second.Rewards.size(), 1u);
    // The text is read from the record's RewardedAD, so the record must outlive the request that
    // owned it until the last listener has returned.
    EXPECT_EQ(second.Seen, (std::vector<std::string>{"Reward:AD"}));
    GEMP::RemoveAllInterfaceListeners(&second);
}

// --- records --------------------------------------------------------------------------------

TEST(EventRecords, TutorialStageReadsZeroForEveryKeyButTheOneSet) {
    // Tries each of the twelve keys in turn. With set at 3, key 3 reads 7 and the other eleven are
    // present with 0, so a reader can use at() without checking first.
    for (int set = 0; set < 12; ++set) {
        SCOPED_TRACE(set);
        TutorialStage_Message message(static_cast<TutorialStage_MessageType>(set), 7);
        ASSERT_EQ(message.Values.size(), 12u);
        for (int key = 0; key < 12; ++key) {
            EXPECT_EQ(message.Values.at(static_cast<TutorialStage_MessageType>(key)),
                      key == set ? 7 : 0);
        }
    }
    TutorialStage_Message empty;
    EXPECT_EQ(empty.Values.size(), 12u);
    // The closing enumerator only marks the end of the list and must not become a key.
    EXPECT_EQ(empty.Values.count(TutorialStage_MessageType::_Lenght), 0u);
}

TEST(EventRecords, ConstructorsSetTheirDefaults) {
    EXPECT_TRUE(ShowHud_Message().PlayAnimation);
    EXPECT_FALSE(ShowHud_Message(false).PlayAnimation);

    const Ray ray{Vector3(1.f, 2.f, 3.f), Vector3(0.f, 0.f, 1.f)};
    PlayerInput_Message click(PlayerInputType::CLICK, ray);
    EXPECT_EQ(click.DragLength, 0.f);
    EXPECT_EQ(click.StartViewRay.Origin, ray.Origin);
    EXPECT_EQ(PlayerInput_Message(PlayerInputType::DRAG_UP, ray, 12.5f).DragLength, 12.5f);

    CameraMoveTo_Message move(Vector3(1.f, 2.f, 3.f), true);
    EXPECT_EQ(move.EndPosition, Vector3(1.f, 2.f, 3.f));
    EXPECT_TRUE(move.ForceMove);
    EXPECT_FALSE(move.OverrideXOffsetView || move.OverrideYOffsetView || move.OverrideZOffsetView ||
                 move.OverrideXOffset || move.OverrideYOffset || move.OverrideZOffset);
    EXPECT_EQ(move.OverrideOffsetViewValue, Vector3(0.f));
    EXPECT_EQ(move.OverrideOffsetValue, Vector3(0.f));

    // The record stores a plain number and can be built from the enumerator or from the number
    // itself. BlowingSpeed arrives as 2, so reordering that enumeration changes what listeners
    // read.
    EXPECT_EQ(UpgradeLevelUp_Message(Upgrade::BlowingSpeed).Type, 2);
    EXPECT_EQ(UpgradeLevelUp_Message(1).Type, 1);
}

TEST(EventRecords, AnalyticsValuesKeepTheFirstOfARepeatedKey) {
    std::vector<std::string> lines;
    // These tests have no fixture, so the sink is set by hand. It refers to a local vector and is
    // taken away again as soon as the constructor has run.
    PlatformLog::SetSink([&](LogLevel, std::string_view text) { lines.emplace_back(text); });
    AnalyticsSend_Message message(AnalyticsType::UnlockedUnit, GAType::NONE, true, 0, 0,
                                  {{"Unit type", "Color"}, {"Unit ID", 4}, {"Unit ID", 9}});
    PlatformLog::SetSink(nullptr);

    // Three pairs hold two distinct keys. The second "Unit ID" is dropped, so 4 stays and 9 is
    // lost, and the single log line reports it.
    ASSERT_EQ(message.Values.size(), 2u);
    EXPECT_EQ(AnalyticsValueText(message.Values.at("Unit type")), "Color");
    EXPECT_EQ(AnalyticsValueText(message.Values.at("Unit ID")), "4");
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(AnalyticsValueText(0.5f), "0.5");
}

// --- payload holder -------------------------------------------------------------------------

TEST(EventPayload, MatchesOnlyItsOwnRecordTypeAndSharesTheRecordWhenCopied) {
    auto record = std::make_shared<GamePause_Message>(true);
    EventPayload payload = record;

    ASSERT_NE(payload.Find<GamePause_Message>(), nullptr);
    EXPECT_EQ(payload.Find<GamePause_Message>()->get(), record.get());
    // On a type mismatch both ways of asking give null: Find a null pointer to the holder's
    // shared_ptr, As an empty shared_ptr.
    EXPECT_EQ(payload.Find<ShowHud_Message>(), nullptr);
    EXPECT_EQ(payload.As<ShowHud_Message>(), nullptr);

    EventPayload copy = payload;
    EventPayload moved = std::move(payload);
    EXPECT_FALSE(payload);  // NOLINT: a moved-from payload is empty
    EXPECT_EQ(copy.As<GamePause_Message>(), record);
    EXPECT_EQ(moved.Address(), record.get());
    // The three owners are record, copy and moved. The move handed over the share of payload
    // instead of adding a fourth.
    EXPECT_EQ(record.use_count(), 3);

    copy = nullptr;
    moved.Reset();
    EXPECT_EQ(record.use_count(), 1);
    EXPECT_EQ(moved.TypeName(), "null");
    // A payload built from a null shared_ptr counts as empty, although its static type is known.
    EXPECT_FALSE(EventPayload(std::shared_ptr<GamePause_Message>()));
}

}  // namespace
