// Particle systems: bursts, rate, lifetimes, play/stop/clear and the activation restart.
#include <gtest/gtest.h>

#include "platform/GameObject.h"
#include "platform/ParticleSystem.h"
#include "platform/Random.h"
#include "platform/World.h"

namespace {

// An exact binary fraction, so that counts do not hang on rounding.
constexpr float Frame = 0.125f;

// Every test gets its own World, and simulated time moves only when the test calls Frames or Step
// itself. Expected counts can therefore be worked out exactly from the number of frames.
class ParticleTest : public ::testing::Test {
protected:
    // A burst-only effect like the game's: no rate, one burst at the start.
    ParticleSystem& MakeBurst(int count, float lifetime = 1.f, const char* name = "Effect") {
        // AddComponent starts the system at once, before the settings below are made. They still
        // count because nothing is emitted until the first Tick, so a test may also change them
        // further after this helper returns.
        ParticleSystem& ps = world.CreateGameObject(name).AddComponent<ParticleSystem>();
        ps.Main.Looping = false;
        ps.Main.Duration = 1.f;
        ps.Main.StartLifetime = lifetime;
        ps.Emission.RateOverTime = 0.f;
        // Burst takes the time within the cycle and then the count. A longer form adds the number
        // of repeats and the interval between them.
        ps.Emission.Bursts = {ParticleSystem::Burst{0.f, count}};
        return ps;
    }
    // Eight frames make exactly one second, so a cycle of 1 s ends precisely on a frame boundary.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Tick(Frame);
    }

    World world;
};

}  // namespace

TEST_F(ParticleTest, ABurstEmitsItsCountOnTheFirstFrame) {
    ParticleSystem& ps = MakeBurst(25);
    EXPECT_TRUE(ps.IsPlaying()) << "plays on awake";
    EXPECT_EQ(ps.ParticleCount(), 0);
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 25);
    // Four frames reach t = 0.5, still inside both the 1 s cycle and the 1 s lifetime, so a second
    // firing or an early death would show in the count.
    Frames(3);
    EXPECT_EQ(ps.ParticleCount(), 25) << "a burst fires once per cycle";
}

TEST_F(ParticleTest, TheBurstCountCanChangeBeforeEachPlay) {
    ParticleSystem& money = MakeBurst(25, 0.25f);
    // Clearing this flag comes too late to prevent the start, as the system already plays when
    // MakeBurst returns. Stop is what halts it, and no frame has run yet, so the old count of 25
    // never fires.
    money.Main.PlayOnAwake = false;
    money.Stop();
    money.Emission.SetBurstCount(0, 5 * 25);
    money.Play();
    Frames(1);
    EXPECT_EQ(money.ParticleCount(), 125);

    money.Emission.SetBurstCount(3, 1);  // no such burst: logged, nothing else
    EXPECT_EQ(money.Emission.Bursts.size(), 1u);
}

TEST_F(ParticleTest, BurstsFireAtTheirTimeAndRepeatForTheirCycles) {
    ParticleSystem& ps = MakeBurst(0, 5.f);
    ps.Main.Duration = 2.f;
    // The arguments are first time, count, repeats and interval. The 2 s cycle leaves room for all
    // three firings, and the 5 s lifetime keeps every particle alive, so the counts only add up:
    // 4, 8, 12.
    ps.Emission.Bursts = {ParticleSystem::Burst{0.45f, 4, 3, 0.2f}};  // at 0.45, 0.65, 0.85
    // Frames is the advance since the previous row, while Expected is the total alive afterwards.
    // Three frames end at 0.375 with nothing; the fourth ends at 0.5 and passes 0.45; the sixth
    // ends at 0.75 and passes 0.65; the seventh ends at 0.875 and passes 0.85.
    struct Step {
        int Frames;
        int Expected;
    };
    // Frame k covers the time (0.125 (k-1), 0.125 k]; a burst at t fires in the frame where t <
    // end.
    for (const Step s :
         {Step{3, 0}, Step{1, 4}, Step{1, 4}, Step{1, 8}, Step{1, 12}, Step{5, 12}}) {
        Frames(s.Frames);
        EXPECT_EQ(ps.ParticleCount(), s.Expected) << "at t = " << world.TimeSinceStart();
    }
}

TEST_F(ParticleTest, ParticlesDieWhenTheirLifetimeIsOver) {
    ParticleSystem& ps = MakeBurst(10, 0.6f);
    // Particles do not age in the frame that emits them, so their age is always one frame behind
    // the world's clock here.
    Frames(1);  // born at the end of frame 1
    Frames(4);  // aged 0.5
    EXPECT_EQ(ps.ParticleCount(), 10);
    Frames(1);  // aged 0.625
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleTest, ANonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = MakeBurst(3, 1.5f);
    Frames(8);  // the 1-second cycle is over, the particles (aged 0.875) live on
    // Emitting and playing are separate states: a finished cycle ends emission, but the system
    // counts as playing until its last particle is gone.
    EXPECT_FALSE(ps.IsEmitting());
    EXPECT_TRUE(ps.IsPlaying());
    // Twelve frames of ageing make exactly 1.5 s, so a particle dies as soon as its age reaches
    // the lifetime, not one frame later.
    Frames(5);
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsPlaying());

    ps.Play();
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 3) << "playing again fires the burst again";
}

TEST_F(ParticleTest, PlayingAgainAfterTheCycleEndedFiresAgainWhileOldParticlesLive) {
    ParticleSystem& money = MakeBurst(4, 3.f, "MoneyParticle");
    Frames(9);  // the cycle ended at 1 s; the first particles live on
    ASSERT_TRUE(money.IsPlaying());
    // The system still counts as playing, yet Play has to begin a new cycle because the old one is
    // over. The four old particles are kept and four new ones join them. During an unfinished
    // cycle, Play changes nothing.
    money.Play();
    Frames(1);
    EXPECT_EQ(money.ParticleCount(), 8) << "a second quick purchase still shows its money";
}

TEST_F(ParticleTest, ALoopingSystemFiresItsBurstEveryCycle) {
    ParticleSystem& ps = MakeBurst(2, 10.f);
    ps.Main.Looping = true;
    ps.Main.Duration = 0.5f;
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 2);
    Frames(5);  // t = 0.75: the second cycle began at 0.5
    EXPECT_EQ(ps.ParticleCount(), 4);
    // The step runs from 0.75 to 1.75 and passes the cycle starts at 1.0 and 1.5, so two bursts of
    // 2 raise the count from 4 to 8. A burst must not be lost when one step spans several cycles.
    ps.Step(1.0f);  // one long step crosses two cycle starts
    EXPECT_EQ(ps.ParticleCount(), 8);
}

TEST_F(ParticleTest, RateOverTimeEmitsEvenlyAndKeepsTheFraction) {
    ParticleSystem& ps = world.CreateGameObject("Smoke").AddComponent<ParticleSystem>();
    ps.Main.StartLifetime = 100.f;
    ps.Main.Duration = 100.f;
    // The first frame emits 1 and carries 0.5 over; the second has 0.5 + 1.5 = 2 to emit, giving
    // 3. After 20 frames the total is exactly 30, which dropping the fraction would miss.
    ps.Emission.RateOverTime = 12.f;  // 1.5 per frame
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 1);
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 3);
    Frames(18);
    EXPECT_EQ(ps.ParticleCount(), 30);
}

TEST_F(ParticleTest, MaxParticlesCapsEmission) {
    ParticleSystem& ps = MakeBurst(500);
    // The limit trims a burst instead of refusing it: 40 of the 500 appear. Emit obeys the same
    // limit, so a full system ignores the extra 5.
    ps.Main.MaxParticles = 40;
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 40);
    ps.Emit(5);
    EXPECT_EQ(ps.ParticleCount(), 40);
}

TEST_F(ParticleTest, StopLetsParticlesLiveOutAndClearRemovesThem) {
    ParticleSystem& ps = world.CreateGameObject("Fire").AddComponent<ParticleSystem>();
    ps.Main.StartLifetime = 10.f;
    ps.Emission.RateOverTime = 20.f;
    Frames(4);  // 2.5 a frame
    const int alive = ps.ParticleCount();
    ASSERT_EQ(alive, 10);
    // Without arguments Stop ends emission but keeps the living particles. IsPlaying turns false
    // at once, unlike after a cycle that runs out by itself, so IsAlive is the call that tells
    // whether particles remain.
    ps.Stop();
    EXPECT_FALSE(ps.IsPlaying());
    Frames(5);
    EXPECT_EQ(ps.ParticleCount(), alive) << "no new particles, the old ones live on";
    EXPECT_TRUE(ps.IsAlive());
    ps.Clear();
    EXPECT_EQ(ps.ParticleCount(), 0);
    EXPECT_FALSE(ps.IsAlive());

    // A frame must run after Play so that there are particles for the clearing form of Stop to
    // remove.
    ps.Play();
    Frames(1);
    ps.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps.ParticleCount(), 0);
}

TEST_F(ParticleTest, ReactivatingAnEffectRestartsItsBurst) {
    ParticleSystem& ps = MakeBurst(6, 10.f, "SelectColorParticles");
    Frames(3);
    ASSERT_EQ(ps.ParticleCount(), 6);
    // With a lifetime of 10 s the particles cannot have died of age, so the drop to zero comes
    // from the deactivation. Activating the object then starts a new cycle without a call to Play.
    ps.gameObject().SetActive(false);
    EXPECT_EQ(ps.ParticleCount(), 0) << "hidden effects are cleared";
    ps.gameObject().SetActive(true);
    Frames(1);
    EXPECT_EQ(ps.ParticleCount(), 6);
}

TEST_F(ParticleTest, PlayAndStopReachTheChildSystems) {
    ParticleSystem& parent = MakeBurst(2, 10.f, "Celebration");
    ParticleSystem& child =
        world.CreateGameObject("Sparks", &parent.transform()).AddComponent<ParticleSystem>();
    child.Main.Looping = false;
    child.Emission.RateOverTime = 0.f;
    child.Emission.Bursts = {ParticleSystem::Burst{0.f, 3}};
    // Both systems started on their own when they were added. Stopping them first makes sure that
    // the child's later playing state comes from the parent's Play.
    parent.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_FALSE(child.IsPlaying());
    parent.Play();
    EXPECT_TRUE(child.IsPlaying());
    Frames(1);
    EXPECT_EQ(child.ParticleCount(), 3);
    parent.Clear();
    EXPECT_EQ(child.ParticleCount(), 0);
}

TEST_F(ParticleTest, ColourStartsAtTheStartColourAndFadesOverLife) {
    ParticleSystem& ps = MakeBurst(1, 1.f);
    ps.Main.StartColor = Color(1.f, 0.6f, 0.f, 0.6f);
    Frames(1);
    ASSERT_EQ(ps.ParticleCount(), 1);
    const ParticleSystem::Particle& born = ps.Particles()[0];
    EXPECT_EQ(ps.ColorOf(born), Color(1.f, 0.6f, 0.f, 0.6f));
    // Four frames bring the age to 0.5 of a 1 s life, so alpha is 0.6 × (1 − 0.5) = 0.3 while
    // green keeps its 0.6.
    Frames(4);
    const Color half = ps.ColorOf(ps.Particles()[0]);
    EXPECT_NEAR(half.a, 0.3f, 1e-4f);
    EXPECT_FLOAT_EQ(half.g, 0.6f);
    // No frame runs in between: ColorOf works out the colour when asked, so switching the module
    // off shows the start alpha immediately.
    ps.ColorOverLifetime.Enabled = false;
    EXPECT_FLOAT_EQ(ps.ColorOf(ps.Particles()[0]).a, 0.6f);
}

TEST_F(ParticleTest, ConeParticlesLeaveWithinTheConeAtTheStartSpeed) {
    ParticleSystem& ps = MakeBurst(200, 10.f);
    ps.Main.StartSpeed = ParticleSystem::MinMax(2.f, 3.f);
    ps.Shape.Angle = 30.f;
    ps.Shape.Radius = 0.5f;
    Frames(1);
    for (const ParticleSystem::Particle& p : ps.Particles()) {
        const float speed = glm::length(p.Velocity);
        EXPECT_GE(speed, 2.f - 1e-4f);
        EXPECT_LE(speed, 3.f + 1e-4f);
        // The cone opens along +z, so z / speed is the cosine of the angle to its axis and must be
        // at least cos 30°, about 0.866.
        EXPECT_GE(p.Velocity.z / speed, std::cos(30.f * Mathf::Deg2Rad) - 1e-4f);
        EXPECT_LE(glm::length(Vector2(p.Position)), 0.5f + 1e-4f);
        // The particles have not moved yet in the frame of their birth, so they still lie on the
        // flat disc at z = 0.
        EXPECT_FLOAT_EQ(p.Position.z, 0.f);
    }
}

TEST_F(ParticleTest, SameSeedSameParticlesAndTheGameRandomSourceIsUntouched) {
    // The expected value is drawn first and the generator is then reset to the same seed. The last
    // check can match only if the particle systems took nothing from the shared generator
    // meanwhile.
    Random::InitState(7);
    const float expected = Random::Value();
    Random::InitState(7);

    ParticleSystem& a = MakeBurst(20);
    ParticleSystem& b = MakeBurst(20);
    a.RandomSeed = b.RandomSeed = 1234;
    a.Main.StartSize = b.Main.StartSize = ParticleSystem::MinMax(0.5f, 2.f);
    a.Shape.Shape = b.Shape.Shape = ParticleSystem::ShapeModule::Type::Sphere;
    a.Play();  // already playing: keeps its cycle
    Frames(1);
    ASSERT_EQ(a.ParticleCount(), 20);
    ASSERT_EQ(b.ParticleCount(), 20);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(a.Particles()[i].Position, b.Particles()[i].Position);
        EXPECT_EQ(a.Particles()[i].Size, b.Particles()[i].Size);
    }
    EXPECT_EQ(Random::Value(), expected);
}

TEST_F(ParticleTest, GravityPullsDownAndWorldSpaceParticlesStayBehind) {
    ParticleSystem& ps = MakeBurst(1, 10.f);
    // With no start speed and no shape, the particle is born exactly at the emitter. Its x could
    // then change only by following the emitter, and its y only by gravity.
    ps.Main.StartSpeed = 0.f;
    ps.Main.GravityModifier = 1.f;
    ps.Main.Space = ParticleSystem::SimulationSpace::World;
    ps.Shape.Enabled = false;
    ps.transform().SetPosition({5, 0, 0});
    Frames(1);
    // The particle was born in the frame before, at x = 5, so the move comes after its birth.
    ps.transform().SetPosition({-5, 0, 0});
    Frames(10);
    const Vector3 p = ps.Particles()[0].Position;
    EXPECT_FLOAT_EQ(p.x, 5.f) << "world-space particles do not follow the emitter";
    EXPECT_LT(p.y, -4.f);
}
