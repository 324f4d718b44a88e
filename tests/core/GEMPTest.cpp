// The event bus: delivery order, registration and removal, payload references, nested emits,
// changes made during a delivery, lifetimes, failures and delayed emits.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "platform/Log.h"
#include "platform/World.h"

namespace {

// Drives the static bus with small recording participants and compares the journal they share with
// the expected order of calls. The fixtures empty the bus around each test and collect log lines,
// because several rules show only as a logged message. A test registers recorders, emits, and
// checks who was called, in which order and with which payload address; actions hung on a recorder
// change the bus in the middle of a delivery. The delayed tests run the bus's timer routine in a
// World of their own and advance it by hand.
struct LogLine {
    LogLevel Level;
    std::string Text;
};

// Clears the bus, captures log lines, and restores the log threshold afterwards.
class GEMPTest : public ::testing::Test {
protected:
    // Clearing comes first so that nothing an earlier test left on the bus can write into this
    // test's lines.
    void SetUp() override {
        GEMP::ClearAllEvents();
        PlatformLog::SetSink([this](LogLevel level, std::string_view text) {
            Lines.push_back({level, std::string(text)});
        });
    }
    // The threshold is static as well. A test that lowers it would otherwise make later tests log
    // emit traces and fail their checks for an empty Lines.
    void TearDown() override {
        PlatformLog::SetSink(nullptr);
        LogSystem::LogImportanceParam = LogSystem::LogImportance::unimportant;
        GEMP::ClearAllEvents();
    }

    // Compares the whole text, so a changed word or space in a message makes the search fail.
    bool Logged(const std::string& text) const {
        for (const LogLine& line : Lines) {
            if (line.Text == text) return true;
        }
        return false;
    }

    std::vector<LogLine> Lines;
};

// A participant that records every call into a shared journal as "<name>:<event>" and can run
// an action inside a handler.
class Recorder : public IGamePause, public IRestartGame, public IShowHud {
public:
    // The journal is held by reference and must outlive the recorder, which is why tests declare
    // it first.
    Recorder(std::string name, std::vector<std::string>& journal)
        : Name(std::move(name)), Journal(journal) {}

    // Notes the call before running the action, so that whatever the action emits lands after this
    // entry. The address is stored without being read, because the record may be null.
    void I_GamePause(const std::shared_ptr<GamePause_Message>& data) override {
        Journal.push_back(Name + ":GamePause");
        Received.push_back(data.get());
        if (OnGamePause) OnGamePause();
    }
    void I_RestartGame(const EventPayload&) override {
        Journal.push_back(Name + ":RestartGame");
        if (OnRestartGame) OnRestartGame();
    }
    void I_ShowHud(const std::shared_ptr<ShowHud_Message>&) override {
        Journal.push_back(Name + ":ShowHud");
        if (OnShowHud) OnShowHud();
    }

    // An event without an entry gets a default declaration: subscribed, with a priority between
    // HightPriority and LowPriority.
    GEMPHandlerDeclaration DeclareHandler(Events event) const override {
        auto found = Declarations.find(event);
        return found == Declarations.end() ? GEMPHandlerDeclaration{} : found->second;
    }
    std::string ToString() const override { return Name + " (Recorder)"; }

    std::string Name;
    std::vector<std::string>& Journal;
    // Has to be filled in before the object registers, since the bus asks for the declarations
    // while it subscribes the handlers.
    std::map<Events, GEMPHandlerDeclaration> Declarations;
    std::vector<const GamePause_Message*> Received;
    std::function<void()> OnGamePause;
    std::function<void()> OnRestartGame;
    std::function<void()> OnShowHud;
};

// Removes itself when destroyed, as every participant does.
class SelfRemovingRecorder : public Recorder {
public:
    using Recorder::Recorder;
    // The check matters because removing an object that isn't registered logs an error. The object
    // may have been removed already, or the whole bus cleared, before it is destroyed.
    ~SelfRemovingRecorder() override {
        if (GEMP::IsRegistered(this)) GEMP::RemoveAllInterfaceListeners(this);
    }
};

void Pause(bool paused = true) {
    GEMP::Emit(Events::GamePause, std::make_shared<GamePause_Message>(paused));
}

using Journal = std::vector<std::string>;

TEST_F(GEMPTest, CallsListenersByPriorityThenInRegistrationOrder) {
    Journal journal;
    Recorder first("first", journal), late("late", journal), early("early", journal),
        second("second", journal);
    late.Declarations[Events::GamePause] = {.Priority = GEMP::LowPriority};
    early.Declarations[Events::GamePause] = {.Priority = GEMP::HightPriority};

    // Registered as first, late, early, second. The priorities pull early to the front and push
    // late to the end, while first and second share the default and keep their order.
    for (Recorder* r : {&first, &late, &early, &second}) GEMP::AddAllInterfaceListeners(r);
    Pause();

    EXPECT_EQ(journal, (Journal{"early:GamePause", "first:GamePause", "second:GamePause",
                                "late:GamePause"}));
}

TEST_F(GEMPTest, AnObjectThatRegistersAgainMovesToTheEndOfItsPriority) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    GEMP::AddAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&b);
    // Removal gives up the old place. After it the list holds only b, so the new registration of a
    // goes behind it.
    GEMP::RemoveAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&a);

    GEMP::Emit(Events::RestartGame);

    EXPECT_EQ(journal, (Journal{"b:RestartGame", "a:RestartGame"}));
}

TEST_F(GEMPTest, AHandlerDeclaredNotToSubscribeIsNeverCalledWhileTheOthersAre) {
    Journal journal;
    Recorder r("r", journal);
    r.Declarations[Events::GamePause] = {.Subscribe = false};
    GEMP::AddAllInterfaceListeners(&r);

    Pause();
    GEMP::Emit(Events::RestartGame);

    // Only the GamePause handler was declined. The object's other handlers are subscribed as
    // usual, so the choice is made per event and not per object.
    EXPECT_EQ(journal, (Journal{"r:RestartGame"}));
    // Removal skips what was never subscribed and leaves the object unregistered.
    GEMP::RemoveAllInterfaceListeners(&r);
    EXPECT_FALSE(GEMP::IsRegistered(&r));
}

TEST_F(GEMPTest, APriorityBelowOneFailsTheRegistrationAndSubscribesNothing) {
    for (int priority : {0, -5}) {
        SCOPED_TRACE(priority);
        // Each pass starts from an empty bus, so the second priority isn't judged by what the
        // first one left behind.
        GEMP::ClearAllEvents();
        Journal journal;
        Recorder r("r", journal);
        // GamePause is bound before RestartGame, so it was already subscribed when the bad
        // declaration is met.
        r.Declarations[Events::RestartGame] = {.Priority = priority};

        try {
            GEMP::AddAllInterfaceListeners(&r);
            FAIL() << "registration should fail";
        } catch (const InvalidOperationError& error) {
            EXPECT_STREQ(error.what(), "Listener priority must be greater than or equal to 1");
        }
        // The failed registration must also take back the GamePause subscription made before the
        // bad declaration was met. Otherwise the Pause below would reach an object that the bus
        // doesn't count as registered.
        EXPECT_FALSE(GEMP::IsRegistered(&r));
        Pause();
        GEMP::Emit(Events::RestartGame);
        EXPECT_TRUE(journal.empty());
    }
}

// Checks the rule on the event itself, without the bus around it. A rejected listener must not
// leave an empty list behind for its priority.
TEST_F(GEMPTest, AddListenerRejectsPriorityZeroAsALogicError) {
    GEMPEvent event(Events::GamePause);
    EXPECT_THROW(event.AddListener(0, GEMPListener{}), std::logic_error);
    EXPECT_TRUE(event.Actions().empty());
}

TEST_F(GEMPTest, RemoveListenerTakesTheLastEqualListenerAndDropsAnEmptiedPriority) {
    GEMPEvent event(Events::GamePause);
    int a = 0, b = 0;
    // Listeners are compared by value, so the two uses of first below count as equal entries.
    const GEMPListener first{&a, nullptr, 1}, other{&b, nullptr, 2};
    event.AddListener(5, first);
    event.AddListener(5, other);
    event.AddListener(5, first);
    event.AddListener(7, other);

    // The list for 5 is first, other, first. Taking the last match leaves first, other; taking the
    // earliest would leave other, first, which the final check tells apart. Priority 7 loses its
    // only listener and its list goes with it, so one priority remains.
    event.RemoveListener(5, first);
    event.RemoveListener(7, other);
    event.RemoveListener(9, other);  // no list for 9: nothing happens

    ASSERT_EQ(event.Actions().size(), 1u);
    EXPECT_EQ(event.Actions().at(5), (GEMPEvent::ListenerList{first, other}));
}

TEST_F(GEMPTest, RemovingAnObjectTwiceLogsTheObjectTextOnTheSecondCall) {
    Journal journal;
    Recorder r("Furnace", journal);
    GEMP::AddAllInterfaceListeners(&r);
    GEMP::RemoveAllInterfaceListeners(&r);
    EXPECT_TRUE(Lines.empty());

    GEMP::RemoveAllInterfaceListeners(&r);

    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Level, LogLevel::Error);
    // The object's text follows the fixed part directly, with no space between them. ToString
    // supplies "Furnace (Recorder)".
    EXPECT_EQ(Lines[0].Text, "You call remove all interface listners doubleFurnace (Recorder)");
}

TEST_F(GEMPTest, RemovingAnObjectThatNeverRegisteredLogsAndChangesNothing) {
    Journal journal;
    Recorder registered("a", journal), stranger("b", journal);
    GEMP::AddAllInterfaceListeners(&registered);

    // The stranger's removal must not touch the registration of another object, which the
    // following emit confirms.
    GEMP::RemoveAllInterfaceListeners(&stranger);
    GEMP::Emit(Events::RestartGame);

    EXPECT_TRUE(Logged("You call remove all interface listners doubleb (Recorder)"));
    EXPECT_EQ(journal, (Journal{"a:RestartGame"}));
}

TEST_F(GEMPTest, RegisteringAnObjectTwiceIsLoggedAndDeliversOnce) {
    Journal journal;
    Recorder r("r", journal);
    GEMP::AddAllInterfaceListeners(&r);
    GEMP::AddAllInterfaceListeners(&r);

    GEMP::Emit(Events::RestartGame);
    // A single removal undoes both calls, because the second registration was ignored and not
    // counted. The emit after it adds nothing to the journal.
    GEMP::RemoveAllInterfaceListeners(&r);
    GEMP::Emit(Events::RestartGame);

    EXPECT_EQ(journal, (Journal{"r:RestartGame"}));
    EXPECT_TRUE(
        Logged("GEMP: r (Recorder) is registered already; the second registration is "
               "ignored"));
}

TEST_F(GEMPTest, EveryListenerOfOneDeliveryReceivesTheSamePayloadOrNull) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    GEMP::AddAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&b);

    auto sent = std::make_shared<GamePause_Message>(true);
    GEMP::Emit(Events::GamePause, sent);
    GEMP::Emit(Events::GamePause);

    // One entry per emit: the address of the record that was sent, then null for the emit without
    // one. Both listeners see the same address, so a change one of them makes to the record is
    // visible to the next.
    const std::vector<const GamePause_Message*> expected{sent.get(), nullptr};
    EXPECT_EQ(a.Received, expected);
    EXPECT_EQ(b.Received, expected);
}

// A mismatch doesn't cancel the delivery. The handler still runs and gets null, so a handler that
// needs its record has to check for it.
TEST_F(GEMPTest, ARecordOfTheWrongTypeReachesHandlersAsNullAndIsLogged) {
    Journal journal;
    Recorder r("r", journal);
    GEMP::AddAllInterfaceListeners(&r);

    GEMP::Emit(Events::GamePause, std::make_shared<ShowHud_Message>(false));

    ASSERT_EQ(r.Received, (std::vector<const GamePause_Message*>{nullptr}));
    EXPECT_TRUE(
        Logged("GEMP: event GamePause carries ShowHud_Message instead of "
               "GamePause_Message; its handlers receive null"));
}

TEST_F(GEMPTest, AListenerThatEmitsSeesThatDeliveryCompleteBeforeTheNextListener) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    // The entry "a:done" is written after the nested emit returns. Its place behind
    // "b:RestartGame" shows that emitting is synchronous and reaches all listeners of the inner
    // event before the outer delivery moves on to b.
    a.OnGamePause = [&] {
        GEMP::Emit(Events::RestartGame);
        journal.push_back("a:done");
    };
    GEMP::AddAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&b);

    Pause();

    EXPECT_EQ(journal,
              (Journal{"a:GamePause", "a:RestartGame", "b:RestartGame", "a:done", "b:GamePause"}));
}

TEST_F(GEMPTest, ChangesMadeByAListenerApplyFromTheNextEmit) {
    Journal journal;
    Recorder a("a", journal), removed("removed", journal), added("added", journal);
    // A delivery works through the listeners as they stood when it began. The removed object is
    // still alive here and gets this one last call, while the added object has to wait for the
    // next emit.
    a.OnGamePause = [&] {
        GEMP::RemoveAllInterfaceListeners(&removed);
        GEMP::AddAllInterfaceListeners(&added);
    };
    GEMP::AddAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&removed);

    Pause();
    EXPECT_EQ(journal, (Journal{"a:GamePause", "removed:GamePause"}));

    journal.clear();
    a.OnGamePause = nullptr;
    Pause();
    EXPECT_EQ(journal, (Journal{"a:GamePause", "added:GamePause"}));
}

TEST_F(GEMPTest, ANestedEmitOfTheSameEventSeesTheChangesOfTheOuterListener) {
    Journal journal;
    Recorder a("a", journal), added("added", journal);
    bool nested = false;
    a.OnGamePause = [&] {
        // Without this guard the nested Pause would call this action again and recurse without
        // end.
        if (nested) return;
        nested = true;
        GEMP::AddAllInterfaceListeners(&added);
        Pause();  // a new delivery: it reaches the object added just now
    };
    GEMP::AddAllInterfaceListeners(&a);

    Pause();

    // The added object appears once, from the inner delivery. The outer one began before it was
    // registered and doesn't pick it up when it resumes.
    EXPECT_EQ(journal, (Journal{"a:GamePause", "a:GamePause", "added:GamePause"}));
}

TEST_F(GEMPTest, AnObjectFreedDuringADeliveryIsNotCalledByIt) {
    // Whether it removed itself on the way out or forgot to, and whether the delivery that
    // frees it is the one walking it or one nested inside it.
    for (bool removesItself : {true, false}) {
        for (bool nested : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "removesItself " << removesItself << " nested " << nested);
            GEMP::ClearAllEvents();
            Journal journal;
            Recorder a("a", journal);
            // Both kinds are owned through the base type. The virtual destructor makes the
            // self-removing variant run its own clean-up when it is reset.
            std::unique_ptr<Recorder> freed =
                removesItself ? std::make_unique<SelfRemovingRecorder>("freed", journal)
                              : std::make_unique<Recorder>("freed", journal);
            // In the nested case the object is freed by the ShowHud delivery while the GamePause
            // delivery is still waiting underneath, so the outer walk has to notice it too. On the
            // second Pause the pointer is already null and resetting it does nothing.
            a.OnGamePause = [&] {
                if (nested) {
                    GEMP::Emit(Events::ShowHud);
                } else {
                    freed.reset();
                }
            };
            a.OnShowHud = [&] { freed.reset(); };
            GEMP::AddAllInterfaceListeners(&a);
            GEMP::AddAllInterfaceListeners(freed.get());

            Pause();
            Pause();

            // No entry begins with "freed". This differs from an object that is merely removed,
            // which still gets the call of the delivery in progress; here there would be nothing
            // left to call.
            const Journal expected =
                nested ? Journal{"a:GamePause", "a:ShowHud", "a:GamePause", "a:ShowHud"}
                       : Journal{"a:GamePause", "a:GamePause"};
            EXPECT_EQ(journal, expected);
        }
    }
}

TEST_F(GEMPTest, AnObjectFreedWhileRegisteredIsRemovedAndLogged) {
    Journal journal;
    auto forgetful = std::make_unique<Recorder>("forgetful", journal);
    GEMP::AddAllInterfaceListeners(forgetful.get());

    // The object goes away without removing itself. The bus drops it at that moment and logs one
    // error, and the later Pause adds neither a call nor a second line.
    forgetful.reset();
    Pause();

    EXPECT_TRUE(journal.empty());
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Level, LogLevel::Error);
}

TEST_F(GEMPTest, AFailureInAListenerReachesTheEmitterAndStopsThatDelivery) {
    Journal journal;
    Recorder thrower("thrower", journal), after("after", journal);
    thrower.OnGamePause = [] { throw std::runtime_error("boom"); };
    GEMP::AddAllInterfaceListeners(&thrower);
    GEMP::AddAllInterfaceListeners(&after);

    // The exception passes through Emit to the caller, and the listeners behind the thrower are
    // not called for this event.
    EXPECT_THROW(Pause(), std::runtime_error);
    EXPECT_EQ(journal, (Journal{"thrower:GamePause"}));

    // The bus is left usable: the next delivery runs, and changes made during it wait.
    journal.clear();
    Recorder added("added", journal);
    // Had the failed delivery left the bus believing that it was still running, changes would be
    // handled wrongly from here on. The added object is missing from the journal because it was
    // registered during this delivery. The thrower itself stays registered after its failure.
    thrower.OnGamePause = [&] { GEMP::AddAllInterfaceListeners(&added); };
    Pause();
    EXPECT_EQ(journal, (Journal{"thrower:GamePause", "after:GamePause"}));
}

TEST_F(GEMPTest, AnEventNobodySubscribedToLogsNothingWhileAnEmptiedOneLogsItsLine) {
    // Lets the emit traces through; TearDown puts the default threshold back.
    LogSystem::LogImportanceParam = LogSystem::LogImportance::events;
    Journal journal;
    Recorder r("r", journal);

    // Nobody has subscribed yet, so there is no event object. The emit returns before the trace
    // and doesn't create one.
    Pause();
    EXPECT_TRUE(Lines.empty());
    EXPECT_EQ(GEMP::FindEvent(Events::GamePause), nullptr);

    GEMP::AddAllInterfaceListeners(&r);
    // Leaves the event object in place without listeners. That is enough for the next emit to
    // write its trace, although it calls nobody.
    GEMP::RemoveAllInterfaceListeners(&r);
    Pause();

    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Text, "Emmiting event:GamePause");
    EXPECT_EQ(Lines[0].Level, LogLevel::Info);
    EXPECT_TRUE(journal.empty());
    EXPECT_NE(GEMP::FindEvent(Events::GamePause), nullptr);
}

TEST_F(GEMPTest, TheEmitTraceIsFilteredOutAtTheDefaultThreshold) {
    Journal journal;
    Recorder r("r", journal);
    GEMP::AddAllInterfaceListeners(&r);

    Pause();

    EXPECT_EQ(journal.size(), 1u);
    // Relies on the default threshold, so it also fails if another test leaves a lower one behind.
    EXPECT_TRUE(Lines.empty());
}

TEST_F(GEMPTest, RegistrationFindsInterfacesAddedBySubclasses) {
    // Registered through its base: the bus must still find the subclass's interfaces.
    class Extended : public Recorder, public ISelectColor {
    public:
        using Recorder::Recorder;
        void I_SelectColor(const std::shared_ptr<SelectColor_Message>& data) override {
            Journal.push_back(Name + ":SelectColor " + std::to_string(data->Id));
        }
    };
    Journal journal;
    Extended e("e", journal);
    // The static type known to the bus here has no ISelectColor. The interfaces therefore have to
    // be looked up on the object's real type at run time.
    Recorder& asBase = e;
    GEMP::AddAllInterfaceListeners(&asBase);

    GEMP::Emit(Events::SelectColor, std::make_shared<SelectColor_Message>(4));
    GEMP::Emit(Events::RestartGame);

    EXPECT_EQ(journal, (Journal{"e:SelectColor 4", "e:RestartGame"}));
}

// Two Derived objects are registered, one through its own type and one through Base. Both must
// answer with the override, so the call has to be virtual whatever pointer was passed in.
TEST_F(GEMPTest, ListenersCallTheObjectsOwnOverrideWhicheverPointerRegisteredIt) {
    class Base : public IGamePause {
    public:
        explicit Base(Journal& journal) : Seen(journal) {}
        void I_GamePause(const std::shared_ptr<GamePause_Message>&) override {
            Seen.push_back("base");
        }
        Journal& Seen;
    };
    class Derived : public Base {
    public:
        using Base::Base;
        void I_GamePause(const std::shared_ptr<GamePause_Message>&) override {
            Seen.push_back("derived");
        }
    };
    Journal journal;
    Derived byOwnType(journal), byBase(journal);
    Base plain(journal);
    GEMP::AddAllInterfaceListeners(&byOwnType);
    GEMP::AddAllInterfaceListeners(static_cast<Base*>(&byBase));
    GEMP::AddAllInterfaceListeners(&plain);

    Pause();

    EXPECT_EQ(journal, (Journal{"derived", "derived", "base"}));
    // Removal goes through Base pointers even for the object registered as Derived. The bus has to
    // recognise the same object by either pointer.
    for (Base* o : std::initializer_list<Base*>{&byOwnType, &byBase, &plain}) {
        GEMP::RemoveAllInterfaceListeners(o);
    }
}

TEST_F(GEMPTest, AHandlerTheClassKeepsPrivateIsStillCalled) {
    class Private : public IRestartGame {
    public:
        // Registers from inside the class, as a participant does for itself.
        void Register() { GEMP::AddAllInterfaceListeners(this); }
        int Calls = 0;

    private:
        // The bus calls through the interface, where the method is accessible, so the access level
        // chosen in the class doesn't matter.
        void I_RestartGame(const EventPayload&) override { ++Calls; }
    };
    Private p;
    p.Register();

    GEMP::Emit(Events::RestartGame);

    EXPECT_EQ(p.Calls, 1);
    GEMP::RemoveAllInterfaceListeners(&p);
}

TEST_F(GEMPTest, ClearAllEventsDuringADeliveryIsSafeAndForgetsEveryRegistration) {
    Journal journal;
    Recorder a("a", journal), b("b", journal);
    auto freed = std::make_unique<SelfRemovingRecorder>("freed", journal);
    // The table is emptied while it is being walked, and then an object in it is destroyed. The
    // delivery in progress must finish on what it started with: b is still called, while the freed
    // object is skipped.
    a.OnGamePause = [&] {
        GEMP::ClearAllEvents();
        freed.reset();  // no longer registered, but still in the table being walked
    };
    GEMP::AddAllInterfaceListeners(&a);
    GEMP::AddAllInterfaceListeners(&b);
    GEMP::AddAllInterfaceListeners(freed.get());

    Pause();
    EXPECT_EQ(journal, (Journal{"a:GamePause", "b:GamePause"}));

    journal.clear();
    Pause();
    EXPECT_TRUE(journal.empty());
    // Clearing also forgets the objects themselves, so a can register again without being reported
    // as a duplicate.
    EXPECT_FALSE(GEMP::IsRegistered(&a));
}

// Delayed emits are counted in whole steps of the routine, one step a second.
class GEMPDelayedTest : public GEMPTest {
protected:
    // Runs the routine for `steps` steps and returns the step (1-based) in which each queued
    // delay fired; 0 for one that had not fired.
    std::vector<int> FireSteps(const std::vector<float>& delays, int steps) {
        Journal journal;
        // Indexed like delays. A slot keeps its 0 when its event doesn't arrive within the given
        // steps.
        std::vector<int> fired(delays.size(), 0);
        int step = 1;
        class Counter : public IUpdateLoadingProgress {
        public:
            std::function<void(float)> Seen;
            void I_UpdateLoadingProgress(
                const std::shared_ptr<UpdateLoadingProgress_Message>& data) override {
                Seen(data->Progress);
            }
        } counter;
        // The index of the delay travels as the Progress value of its record, which tells the
        // emits apart although they share one event. The small whole numbers used here are exact
        // in a float.
        counter.Seen = [&](float index) { fired[static_cast<size_t>(index)] = step; };
        GEMP::AddAllInterfaceListeners(&counter);
        for (size_t i = 0; i < delays.size(); ++i) {
            // Queued before the routine starts, so the first step already sees all of them.
            GEMP::EmitDelayed(Events::UpdateLoadingProgress, delays[i],
                              std::make_shared<UpdateLoadingProgress_Message>(float(i)));
        }

        World world;
        world.Routines().Start(GEMP::TimerCourutine(), nullptr);  // step 1 runs now
        // The loop variable is the one the handler captured. It is raised before Tick, so an emit
        // fired by that tick is noted under the right step.
        for (step = 2; step <= steps; ++step) world.Tick(1.f);
        GEMP::RemoveAllInterfaceListeners(&counter);
        return fired;
    }
};

// A delay above zero is rounded up to whole steps and fires in the step after them: 2.5 becomes 3
// and fires in step 4. The first step comes at once when the routine starts, which is why 1 fires
// in step 2.
TEST_F(GEMPDelayedTest, FiresAfterTheWholeStepsItWasQueuedFor) {
    // 0 (or less) fires on the first step, 1 on the second, 2.5 on the fourth.
    EXPECT_EQ(FireSteps({0.f, -1.f, 1.f, 2.5f}, 5), (std::vector<int>{1, 1, 2, 4}));
    // Emits that have fired leave the queue, so none can fire twice.
    EXPECT_EQ(GEMP::PendingDelayedEmits(), 0u);
}

TEST_F(GEMPDelayedTest, WaitsOneSecondBetweenSteps) {
    Journal journal;
    Recorder r("r", journal);
    GEMP::AddAllInterfaceListeners(&r);
    GEMP::EmitDelayed(Events::RestartGame, 1.f);

    World world;
    world.Routines().Start(GEMP::TimerCourutine(), nullptr);
    // The first step ran at Start and found the delay of 1 not yet due. Twenty-nine frames of a
    // thirtieth make about 0.97 seconds, just short of the next step.
    for (int frame = 0; frame < 29; ++frame) world.Tick(1.f / 30.f);
    EXPECT_TRUE(journal.empty());
    world.Tick(1.f / 30.f);  // one second of game time: the second step
    EXPECT_EQ(journal, (Journal{"r:RestartGame"}));
}

TEST_F(GEMPDelayedTest, ChecksForListenersWhenItFiresNotWhenQueued) {
    Journal journal;
    Recorder r("r", journal);
    // At this point the event has no listener, and an immediate emit would be lost. The delayed
    // one is kept, and it finds the listener registered on the next line when the routine starts.
    GEMP::EmitDelayed(Events::RestartGame, 0.f);
    GEMP::AddAllInterfaceListeners(&r);

    World world;
    world.Routines().Start(GEMP::TimerCourutine(), nullptr);

    EXPECT_EQ(journal, (Journal{"r:RestartGame"}));
}

TEST_F(GEMPDelayedTest, ADelayedEmitQueuedByAFiringOneWaitsForTheNextStep) {
    Journal journal;
    Recorder r("r", journal);
    // Adds to the queue while the routine is working through it. Even with a delay of 0 the new
    // entry is left for the next step, so an event that queues itself again can't keep a single
    // step running forever.
    r.OnRestartGame = [] { GEMP::EmitDelayed(Events::ShowHud, 0.f); };
    GEMP::AddAllInterfaceListeners(&r);
    GEMP::EmitDelayed(Events::RestartGame, 0.f);

    World world;
    world.Routines().Start(GEMP::TimerCourutine(), nullptr);
    // Only the first event has fired. ShowHud follows after the tick of one second.
    EXPECT_EQ(journal, (Journal{"r:RestartGame"}));
    world.Tick(1.f);
    EXPECT_EQ(journal, (Journal{"r:RestartGame", "r:ShowHud"}));
}

}  // namespace
