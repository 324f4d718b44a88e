// The object lifecycle: the order of callbacks, activation, and deferred destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Templates.h"
#include "platform/World.h"

namespace {

// Records every lifecycle callback as "<name>.<callback>".
class Recorder : public Component {
public:
    // The log is held by reference and must outlive the component. The tests therefore declare it
    // before the World, so that it is destroyed after it.
    Recorder(std::vector<std::string>& log, std::string name) : _log(log), _name(std::move(name)) {}

    // Optional hooks that let a test act from inside a callback. They run after the callback is
    // noted, so whatever they cause appears later in the log.
    std::function<void()> OnUpdate;
    std::function<void()> OnDestroyed;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (OnUpdate) OnUpdate();
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override {
        Note("OnDestroy");
        if (OnDestroyed) OnDestroyed();
    }

private:
    void Note(const char* what) { _log.push_back(_name + "." + what); }
    std::vector<std::string>& _log;
    std::string _name;
};

using Log = std::vector<std::string>;

}  // namespace

TEST(Lifecycle, DeliversCallbacksInDocumentedOrder) {
    Log log;
    {
        // The World has its own scope so that the log is checked after it is gone. The expected
        // list therefore also shows that tearing down the World reports nothing more for an object
        // already destroyed.
        World world;
        GameObject& object = world.CreateGameObject("A");
        object.AddComponent<Recorder>(log, "a");
        // Awake and OnEnable have already run inside AddComponent. The first Tick adds Start,
        // Update and LateUpdate, the second just the two updates. The third finds the object
        // marked for destruction and delivers OnDisable and OnDestroy without another update.
        world.Tick(1.f / 30.f);
        world.Tick(1.f / 30.f);
        world.Destroy(object);
        world.Tick(1.f / 30.f);
    }
    const Log expected = {"a.Awake",  "a.OnEnable",   "a.Start",     "a.Update",   "a.LateUpdate",
                          "a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"};
    EXPECT_EQ(log, expected);
}

TEST(Lifecycle, AllUpdatesRunBeforeAnySecondPass) {
    Log log;
    World world;
    world.CreateGameObject("A").AddComponent<Recorder>(log, "a");
    world.CreateGameObject("B").AddComponent<Recorder>(log, "b");
    world.Tick(0.1f);
    // The first frame contains the Start calls; clearing the log leaves a plain frame to compare.
    log.clear();
    world.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, ComponentOnInactiveObjectAwakensOnlyWhenActivated) {
    Log log;
    World world;
    GameObject& parent = world.CreateGameObject("Parent");
    GameObject& child = world.CreateGameObject("Child", &parent.transform());
    // The child's own flag stays on; it is inactive only through its parent. That is enough to
    // hold back Awake when the component is added.
    parent.SetActive(false);
    child.AddComponent<Recorder>(log, "c");
    world.Tick(0.1f);
    EXPECT_TRUE(log.empty());

    parent.SetActive(true);
    // Both callbacks run inside SetActive, before any Tick. Start still waits for the next frame.
    EXPECT_EQ(log, (Log{"c.Awake", "c.OnEnable"}));
    world.Tick(0.1f);
    EXPECT_EQ(log.back(), "c.LateUpdate");

    log.clear();
    parent.SetActive(false);
    EXPECT_EQ(log, (Log{"c.OnDisable"}));
    world.Tick(0.1f);
    EXPECT_EQ(log, (Log{"c.OnDisable"}));  // no updates while inactive
}

TEST(Lifecycle, DisabledComponentAwakensButDoesNotStartOrUpdate) {
    Log log;
    World world;
    GameObject& object = world.CreateGameObject("A");
    Recorder& recorder = object.AddComponent<Recorder>(log, "a");
    // AddComponent has already awakened and enabled the component, so this adds OnDisable alone.
    // Start is held back until the first frame that finds the component enabled, and enabling it
    // again does not repeat Awake.
    recorder.SetEnabled(false);
    world.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.OnDisable"}));
    recorder.SetEnabled(true);
    world.Tick(0.1f);
    EXPECT_EQ(log, (Log{"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.Update",
                        "a.LateUpdate"}));
}

TEST(Lifecycle, DestructionRequestedDuringFrameIsCarriedOutAtItsEnd) {
    Log log;
    World world;
    GameObject& victim = world.CreateGameObject("Victim");
    victim.AddComponent<Recorder>(log, "v");
    GameObject& killer = world.CreateGameObject("Killer");
    Recorder& k = killer.AddComponent<Recorder>(log, "k");
    // The id is read in advance because the victim reference is no longer usable once the frame
    // that destroys it has ended.
    const int victimId = victim.InstanceId();
    world.Tick(0.1f);
    log.clear();

    // Destroy only marks the object. IsDestroyed() is true at once, but the id lookup finds it
    // until the frame ends, so references held during the frame stay usable. The mark also keeps
    // the victim from getting its LateUpdate.
    k.OnUpdate = [&] {
        world.Destroy(victim);
        // Still alive until the frame ends.
        EXPECT_NE(world.FindByInstanceId(victimId), nullptr);
        EXPECT_TRUE(victim.IsDestroyed());
    };
    world.Tick(0.1f);
    EXPECT_EQ(world.FindByInstanceId(victimId), nullptr);
    // The victim was updated before the killer ran, never after, and destroyed at frame end.
    EXPECT_EQ(log, (Log{"v.Update", "k.Update", "k.LateUpdate", "v.OnDisable", "v.OnDestroy"}));
}

TEST(Lifecycle, ChildrenAreDestroyedBeforeTheirParent) {
    Log log;
    World world;
    GameObject& parent = world.CreateGameObject("P");
    parent.AddComponent<Recorder>(log, "p");
    GameObject& child = world.CreateGameObject("C", &parent.transform());
    child.AddComponent<Recorder>(log, "c");
    log.clear();
    // Only the parent is named, yet the child goes with it. Each object gets OnDisable and
    // OnDestroy as a pair, and the child's pair is complete before the parent's begins, so a child
    // can still reach its parent in OnDestroy.
    world.Destroy(parent);
    world.Tick(0.1f);
    EXPECT_EQ(log, (Log{"c.OnDisable", "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, DestroyFromOnDestroyIsCarriedOutInTheSameFrame) {
    Log log;
    World world;
    GameObject& first = world.CreateGameObject("First");
    GameObject& second = world.CreateGameObject("Second");
    // This request arrives while the end-of-frame destruction is already under way. That pass has
    // to pick up objects added during it, or Second would survive the single Tick below.
    first.AddComponent<Recorder>(log, "f").OnDestroyed = [&] { world.Destroy(second); };
    second.AddComponent<Recorder>(log, "s");
    world.Destroy(first);
    world.Tick(0.1f);
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST(Lifecycle, ComponentAddedDuringUpdateStartsNextFrame) {
    Log log;
    World world;
    GameObject& object = world.CreateGameObject("A");
    Recorder& spawner = object.AddComponent<Recorder>(log, "a");
    // Lets the first component get its Start over with before the frame under test.
    world.Tick(0.1f);
    bool spawned = false;
    spawner.OnUpdate = [&] {
        // Without this guard, each later frame would create another B and the second comparison
        // would fail.
        if (spawned) return;
        spawned = true;
        world.CreateGameObject("B").AddComponent<Recorder>(log, "b");
    };
    log.clear();
    world.Tick(0.1f);
    // The new component is awakened and enabled on the spot, but gets neither Update nor
    // LateUpdate in the frame that created it.
    EXPECT_EQ(log, (Log{"a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"}));
    log.clear();
    world.Tick(0.1f);
    // b.Start comes before a.Update although A is older: pending starts are delivered ahead of all
    // updates in a frame.
    EXPECT_EQ(log, (Log{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST(Lifecycle, TemplateCopyIsAwokenOnlyOnceComplete) {
    Log log;
    World world;
    GameObject* seenSibling = nullptr;
    class Looker : public Component {
    public:
        explicit Looker(GameObject*& seen) : _seen(seen) {}

    protected:
        // Looks for a sibling that the template creates after this component. If Awake ran inside
        // AddComponent, as it does for an ordinary active object, Find would not see "Second" and
        // _seen would stay null.
        void Awake() override {
            Transform* sibling = transform().Parent()->Find("Second");
            _seen = sibling ? &sibling->gameObject() : nullptr;
        }

    private:
        GameObject*& _seen;
    };
    // The builder captures locals by reference while the registry is static. It has to be
    // unregistered before this test returns, or a later Instantiate would use dead references.
    Templates::Register("TestPair", [&](GameObject& root) {
        GameObject& first = root.GetWorld().CreateGameObject("First", &root.transform());
        first.AddComponent<Looker>(seenSibling);
        root.GetWorld().CreateGameObject("Second", &root.transform());
    });
    GameObject* copy = Templates::Instantiate("TestPair");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(seenSibling, nullptr);
    EXPECT_EQ(seenSibling->Name(), "Second");
    EXPECT_EQ(Templates::Instantiate("NoSuchTemplate"), nullptr);
    Templates::Unregister("TestPair");
}

TEST(Lifecycle, LookupFindsActiveObjectsByNameAndTag) {
    World world;
    GameObject& a = world.CreateGameObject("Shelf");
    a.SetTag("Furniture");
    GameObject& hidden = world.CreateGameObject("Hidden");
    hidden.SetActive(false);
    // Lookup by name skips inactive objects, while lookup by id finds them, as the two checks on
    // Hidden show.
    EXPECT_EQ(world.Find("Shelf"), &a);
    EXPECT_EQ(world.FindWithTag("Furniture"), &a);
    EXPECT_EQ(world.Find("Hidden"), nullptr);
    EXPECT_EQ(world.FindByInstanceId(hidden.InstanceId()), &hidden);
    EXPECT_NE(a.InstanceId(), hidden.InstanceId());
}

// The active-in-hierarchy state is kept, not walked: it must follow every activation and every
// move between parents, through the whole subtree, and callbacks see it already changed.
TEST(Lifecycle, ActiveInHierarchyFollowsActivationAndReparenting) {
    Log log;
    World world;
    GameObject& root = world.CreateGameObject("Root");
    GameObject& middle = world.CreateGameObject("Middle", &root.transform());
    GameObject& leaf = world.CreateGameObject("Leaf", &middle.transform());
    GameObject& other = world.CreateGameObject("Other");
    auto& recorder = leaf.AddComponent<Recorder>(log, "leaf");
    // Reads the kept state of all three levels at once, so each step below is checked through the
    // whole subtree.
    const auto states = [&] {
        return std::vector<bool>{root.ActiveInHierarchy(), middle.ActiveInHierarchy(),
                                 leaf.ActiveInHierarchy()};
    };

    root.SetActive(false);
    EXPECT_EQ(states(), (std::vector<bool>{false, false, false}));
    // Under an inactive root this changes only middle's own flag, not the visible state. It shows
    // once the root is active again: middle and leaf stay inactive.
    middle.SetActive(false);
    root.SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, false, false})) << "middle's own flag holds";
    middle.SetActive(true);
    EXPECT_EQ(states(), (std::vector<bool>{true, true, true}));

    other.SetActive(false);
    log.clear();
    // Reparenting alone has to refresh the subtree. No SetActive is called on middle or leaf, yet
    // leaf's component gets its OnDisable, and exactly once.
    middle.transform().SetParent(&other.transform());
    EXPECT_FALSE(middle.ActiveInHierarchy());
    EXPECT_FALSE(leaf.ActiveInHierarchy()) << "moved under an inactive parent";
    EXPECT_FALSE(recorder.IsActiveAndEnabled());
    EXPECT_EQ(log, (Log{"leaf.OnDisable"}));
    // With no parent, only middle's own flag counts, and that flag is still on.
    middle.transform().SetParent(nullptr);
    EXPECT_TRUE(leaf.ActiveInHierarchy()) << "a root again";

    GameObject& born = world.CreateGameObject("Born", &other.transform());
    EXPECT_FALSE(born.ActiveInHierarchy()) << "created under an inactive parent";
    other.SetActive(true);
    EXPECT_TRUE(born.ActiveInHierarchy());
}
