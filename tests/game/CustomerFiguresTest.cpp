// The customer figures: every customer the shipped content names has a figure that builds at a
// plausible size, and the figures walk in, look, hop and leave as the order flow asks, reporting
// each leaving exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "content/CustomerFigures.h"
#include "core/GEMP.h"
#include "platform/Animation.h"
#include "platform/Animator.h"
#include "platform/GameObject.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "platform/World.h"
#include "production/AnimationEvent.h"

namespace {

// Plays shipped customer figures in a World at thirty frames a second and checks their size, pose,
// states and leaving reports. The fixture places a listener and a parent for the figures; Show
// instantiates a figure's template under that parent or another, and Run advances the world. Tests
// steer a figure through its Animator's State parameter and reward trigger, then read back the
// animator state, the offset of its Body child and the listener's count. The walk moves Body while
// the root stays put, so the two are checked separately.
constexpr float kFrame = 1.f / 30.f;
using namespace CustomerFigures;

// Counts the leaving reports that reach the bus.
class LeaveCounter : public Component, public IAnimationEvent {
public:
    // The counter outlives a single figure, so tests that loop over several cases set this back to
    // zero before each.
    int Reports = 0;
    void I_AnimationEvent(const std::shared_ptr<AnimationEvent_Message>& data) override {
        // Other animation events share this interface, so the kind is compared; a null message is
        // skipped.
        if (data && data->AnimationEvent == AnimationEvents::CharacterPivotAnimation) ++Reports;
    }

protected:
    // The removal in OnDestroy must match this, or the bus would still hold the listener after its
    // destruction.
    void Awake() override { GEMP::AddAllInterfaceListeners(this); }
    void OnDestroy() override { GEMP::RemoveAllInterfaceListeners(this); }
};

// Every PrefabName of the shipped content document: its customers and the orders' figures.
std::set<std::string> ShippedPrefabNames() {
    // An unset variable, a missing file and malformed JSON all end in an empty set, which the
    // caller turns into a failure instead of looping over nothing.
    const char* source = std::getenv("GW_SOURCE_DIR");
    if (!source) return {};
    std::ifstream file(std::string(source) + "/assets/data.json");
    std::stringstream text;
    text << file.rdbuf();
    // The last argument switches exceptions off, so text that does not parse comes back as a
    // discarded value.
    const nlohmann::json data = nlohmann::json::parse(text.str(), nullptr, false);
    std::set<std::string> names;
    if (data.is_discarded()) return names;
    for (const auto& customer : data.value("Characters", nlohmann::json::array())) {
        names.insert(customer.value("PrefabName", ""));
    }
    // Orders list their customers separately at two points. The set merges repeats, so a customer
    // named in several orders is checked once.
    for (const auto& order : data.value("Orders", nlohmann::json::array())) {
        for (const char* point : {"CharacterPoint1", "CharacterPoint2"}) {
            for (const auto& customer : order.value(point, nlohmann::json::array())) {
                names.insert(customer.value("PrefabName", ""));
            }
        }
    }
    return names;
}

class CustomerFiguresTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the counter is created, because clearing the bus later would drop the
        // counter's registration too.
        GEMP::ClearAllEvents();
        RegisterTemplates();
        counter = &world.CreateGameObject("Listener").AddComponent<LeaveCounter>();
        place = &world.CreateGameObject("CharacterPivot").transform();
        // Away from the origin, so a figure that ignored its parent would fail the centring check
        // around x = 2.
        place->SetLocalPosition(Vector3(2.f, 0.f, 0.5f));
    }

    // The result may be null: the test over all shipped names asserts on it, while the others
    // dereference it directly.
    GameObject* Show(const std::string& prefabName, Transform* at = nullptr) {
        return Templates::Instantiate(std::string(TemplatePrefix) + prefabName, at ? at : place);
    }
    void Run(float seconds) {
        // Rounds to the nearest frame count, so float error cannot lose a tick: 0.3 s gives 9
        // ticks even if the division lands just under 9.
        for (int i = 0; i < static_cast<int>(std::lround(seconds / kFrame)); ++i)
            world.Tick(kFrame);
    }
    // Relies on Body being the root's first child; the name check in the first test guards that
    // order.
    static Transform& Body(GameObject& figure) { return *figure.transform().Children().front(); }

    World world;
    LeaveCounter* counter = nullptr;
    Transform* place = nullptr;
};

TEST_F(CustomerFiguresTest, EveryShippedCustomerHasAFigureThatStandsAtTheCounter) {
    const std::set<std::string> names = ShippedPrefabNames();
    ASSERT_FALSE(names.empty()) << "CTest sets GW_SOURCE_DIR; assets/data.json names customers";
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        GameObject* figure = Show(name);
        ASSERT_NE(figure, nullptr);
        Animator* animator = figure->GetComponent<Animator>();
        ASSERT_NE(animator, nullptr);
        EXPECT_TRUE(animator->HasParameter(StateParameter));
        EXPECT_TRUE(animator->HasParameter(RewardTrigger));
        EXPECT_EQ(Body(*figure).gameObject().Name(), "Body");

        // Measured in the rest pose, before the first step walks it to the door.
        const auto renderers = figure->GetComponentsInChildren<MeshRenderer>();
        EXPECT_GE(renderers.size(), 15u);
        // Starts inverted, so the first renderer's bounds replace both corners and the rest only
        // widen the box.
        Vector3 low(1e9f), high(-1e9f);
        for (const MeshRenderer* r : renderers) {
            low = glm::min(low, r->WorldBounds().Min());
            high = glm::max(high, r->WorldBounds().Max());
        }
        EXPECT_NEAR(low.y, 0.f, 0.01f) << "feet on the floor";
        EXPECT_GT(high.y, 1.5f);
        EXPECT_LT(high.y, 1.85f) << "under the workshop door";
        EXPECT_LT(high.x - low.x, 0.7f);
        // The middle of the bounding box must lie between x = 1.97 and 2.03, which catches a
        // figure built off its root.
        EXPECT_NEAR((low.x + high.x) * 0.5f, place->Position().x, 0.03f);
        world.Destroy(*figure);
        world.Tick(kFrame);
    }
    for (const Walk walk : {Walk::ToThePlace, Walk::OnTheSpot}) {
        // Comparing with an empty vector rather than asking for emptiness makes a failure print
        // the problems themselves.
        EXPECT_EQ(Controller(walk)->Problems(), std::vector<std::string>{});
    }
}

TEST_F(CustomerFiguresTest, WalksInFromTheDoorAndStandsFacingTheCounter) {
    GameObject& figure = *Show("Customer_Baker");
    world.Tick(kFrame);
    // One frame into the walk the body must still have over nine tenths of the way from the door
    // ahead of it.
    EXPECT_GT(Body(figure).LocalPosition().x, DoorX * 0.9f);
    // The extra half second leaves room for the change from arriving to Idle.
    Run(ArriveSeconds + 0.5f);
    Animator& animator = *figure.GetComponent<Animator>();
    EXPECT_TRUE(animator.IsInState(States::Idle));
    EXPECT_NEAR(Body(figure).LocalPosition().x, 0.f, 0.01f);
    EXPECT_NEAR(Body(figure).LocalPosition().z, 0.f, 0.01f);
    // A figure's front is its local -z. A z below -0.99 allows a turn of about 8 degrees at most.
    const Vector3 facing = Body(figure).Rotation() * Vector3(0.f, 0.f, -1.f);
    EXPECT_LT(facing.z, -0.99f) << "faces the camera across the counter";
    EXPECT_EQ(figure.transform().LocalPosition(), Vector3(0.f)) << "the root stays on its place";
}

// However far the figure is in what it was doing, State 2 walks it out and reports once.
TEST_F(CustomerFiguresTest, LeavingReportsExactlyOnceWhateverTheFigureWasDoing) {
    struct Case {
        const char* Name;
        float SecondsBefore;  // after showing the figure
        int StateBefore;      // set first (-1: none)
        bool RewardBefore;
    };
    const Case cases[] = {
        {"while walking in", 0.3f, -1, false},
        {"standing", ArriveSeconds + 0.5f, -1, false},
        {"looking at the offer", ArriveSeconds + 0.5f, 1, false},
        {"hopping", ArriveSeconds + 0.5f, -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        counter->Reports = 0;
        GameObject& figure = *Show("Customer_Fisherman");
        Animator& animator = *figure.GetComponent<Animator>();
        Run(c.SecondsBefore);
        if (c.StateBefore >= 0) animator.SetInteger(StateParameter, c.StateBefore);
        if (c.RewardBefore) animator.SetTrigger(RewardTrigger);
        // Twelve frames let the look or the hop begin before the leaving is ordered. In the first
        // case they simply bring the figure to 0.7 s after it was shown.
        Run(0.4f);
        animator.SetInteger(StateParameter, 2);
        // Long enough for an arrival, a hop and a leaving to play one after another, with three
        // seconds over in which a second report would show.
        Run(ArriveSeconds + RewardSeconds + LeaveSeconds + 3.f);
        EXPECT_EQ(counter->Reports, 1);
        EXPECT_TRUE(animator.IsInState(States::Leave));
        // Only Body is switched off. The Animator sits on the root, so its state can still be read
        // after the figure has vanished.
        EXPECT_FALSE(Body(figure).gameObject().ActiveSelf())
            << "out of sight once through the door";
        EXPECT_EQ(figure.transform().LocalPosition(), Vector3(0.f));
        world.Destroy(figure);
        world.Tick(kFrame);
    }
}

TEST_F(CustomerFiguresTest, RewardHopsAndReturnsToIdle) {
    GameObject& figure = *Show("Customer_Merchant");
    Animator& animator = *figure.GetComponent<Animator>();
    Run(ArriveSeconds + 0.5f);
    animator.SetTrigger(RewardTrigger);
    world.Tick(kFrame);
    EXPECT_TRUE(animator.IsInState(States::Reward));
    float highest = 0.f;
    // The peak is gathered frame by frame, since the body may be back on the floor by the end of
    // the hop.
    for (int i = 0; i < static_cast<int>(RewardSeconds / kFrame); ++i) {
        world.Tick(kFrame);
        highest = std::max(highest, Body(figure).LocalPosition().y);
    }
    EXPECT_GT(highest, 0.08f);
    Run(0.5f);
    EXPECT_TRUE(animator.IsInState(States::Idle));
    // Reading a trigger as a bool tells whether it is still pending; left set, it could start
    // another hop.
    EXPECT_FALSE(animator.GetBool(RewardTrigger)) << "the trigger was used";
    EXPECT_EQ(counter->Reports, 0);
}

TEST_F(CustomerFiguresTest, LooksAtTheOfferAtStateOneAndStandsBackAtZero) {
    GameObject& figure = *Show("Customer_Collector");
    Animator& animator = *figure.GetComponent<Animator>();
    // The path is resolved from the root and dereferenced at once, so renaming Body or Torso
    // breaks this test.
    Transform& torso = *figure.transform().Find("Body/Torso");
    Run(ArriveSeconds + 0.5f);
    animator.SetInteger(StateParameter, 1);
    Run(1.f);
    EXPECT_TRUE(animator.IsInState(States::Look));
    // Leaning toward the counter tips the shoulders to the figure's front (-z).
    EXPECT_LT((torso.Rotation() * Vector3(0.f, 1.f, 0.f)).z, -0.15f);
    animator.SetInteger(StateParameter, 0);
    Run(1.f);
    EXPECT_TRUE(animator.IsInState(States::Idle));
    // Upright here means a tilt below about 8 degrees, while the lean checked earlier needs more
    // than about 8.6, so one pose cannot pass both.
    EXPECT_GT((torso.Rotation() * Vector3(0.f, 1.f, 0.f)).y, 0.99f);
}

// A carrier (the workshop's customers' parent) walks the places itself: the figure walks on the
// spot, follows the carrier's State, and the one leaving gives one report — the carrier's when
// it reports, else the figure's.
TEST_F(CustomerFiguresTest, UnderACarrierFollowsItsStateAndLeavingReportsOnce) {
    auto carrierController = std::make_shared<AnimatorController>("Carrier");
    carrierController->AddInt("State", 0);
    auto away = AnimationClip::Create("CarrierLeave", 1.f);
    // The event sits at the very end of the one-second clip, so a reporting carrier speaks up only
    // when its walk is over.
    away->AddEvent(1.f, 0);
    carrierController->AddState("Stay", nullptr);
    carrierController->AddState("Leave", away);
    carrierController->AddAnyStateTransition("Leave").WhenEquals("State", 2);

    for (const bool carrierReports : {true, false}) {
        SCOPED_TRACE(carrierReports ? "the carrier reports" : "the carrier is silent");
        counter->Reports = 0;
        GameObject& carrier = world.CreateGameObject("Customers");
        Animator& carrierAnimator = carrier.AddComponent<Animator>(carrierController);
        // This component is the only difference between the two passes: with it the carrier's clip
        // event reaches the bus as a leaving, without it the figure has to report.
        if (carrierReports)
            carrier.AddComponent<AnimationEvent>(AnimationEvents::CharacterPivotAnimation);
        Transform& spot =
            world.CreateGameObject("CharacterPivot", &carrier.transform()).transform();
        GameObject& figure = *Show("Customer_Captain", &spot);
        Animator& animator = *figure.GetComponent<Animator>();
        // The controller follows from where the figure is shown: under a parent with an Animator
        // it must get the on-the-spot variant.
        EXPECT_EQ(animator.Controller(), Controller(Walk::OnTheSpot));

        // Tracks the largest sideways offset over all frames. The final position alone proves
        // nothing, because a figure that walked in from the door also ends at zero.
        float farthest = 0.f;
        for (int i = 0; i < static_cast<int>((ArriveSeconds + 0.5f) / kFrame); ++i) {
            world.Tick(kFrame);
            farthest = std::max(farthest, std::fabs(Body(figure).LocalPosition().x));
        }
        EXPECT_LT(farthest, 0.01f) << "the carrier does the crossing";

        // Only the carrier is told to leave; the figure's own State must become 2 by following it.
        carrierAnimator.SetInteger("State", 2);
        Run(LeaveSeconds + 1.f);
        EXPECT_EQ(animator.GetInteger(StateParameter), 2);
        EXPECT_TRUE(animator.IsInState(States::Leave));
        EXPECT_EQ(counter->Reports, 1);
        world.Destroy(carrier);
        world.Tick(kFrame);
    }
}

// The order code may tell the figure itself; the carrier's unchanged State does not undo that.
TEST_F(CustomerFiguresTest, UnderACarrierAStateSetOnTheFigureStands) {
    auto carrierController = std::make_shared<AnimatorController>("Carrier");
    // This stays at 0 for the whole test. Copying it down every frame would overwrite the 2 set on
    // the figure, so only a change may be passed on.
    carrierController->AddInt("State", 0);
    GameObject& carrier = world.CreateGameObject("Customers");
    carrier.AddComponent<Animator>(carrierController);
    Transform& spot = world.CreateGameObject("CharacterPivot", &carrier.transform()).transform();
    GameObject& figure = *Show("Customer_Scientist", &spot);
    Animator& animator = *figure.GetComponent<Animator>();
    Run(ArriveSeconds + 0.5f);
    animator.SetInteger(StateParameter, 2);
    Run(LeaveSeconds + 1.f);
    EXPECT_EQ(animator.GetInteger(StateParameter), 2);
    // The carrier has no reporting component here, so the single report is the figure's own.
    EXPECT_EQ(counter->Reports, 1);
}

}  // namespace
