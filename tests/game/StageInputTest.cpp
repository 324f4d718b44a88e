// What the player does at each stage: which gestures count, what they move in the workshop,
// and the handlers of the blow button and the colour, pattern and stand lists.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProductionTestSupport.h"
#include "data/UpgradeManager.h"
#include "platform/Animator.h"
#include "platform/ParticleSystem.h"
#include "production/MeshMorphing.h"

using namespace ProductionTest;

namespace {

// Adds queries to the production fixture: the counters read the recorded events, so a test calls
// Record.Clear() to count from a chosen moment, while the others read the live scene.
class StageInputTest : public ProductionFixture {
protected:
    // Counts a sound when effect, event type and object id all match. Sounds sent under another id
    // than ContentManager::InstanceId are left out.
    int SoundsOf(SoundEffect effect, SoundEventType type) const {
        return static_cast<int>(std::count_if(
            Record.Sounds.begin(), Record.Sounds.end(), [&](const SoundPlay_Message& s) {
                return s.SoundEffect == effect && s.SoundEventType == type &&
                       s.ObjectId == ContentManager::InstanceId;
            }));
    }
    int RequestsOf(Stage stage) const {
        return static_cast<int>(
            std::count(Record.Requested.begin(), Record.Requested.end(), stage));
    }
    // A null effect counts as inactive, and so does one whose parent is switched off.
    bool Active(ParticleSystem* effect) const {
        return effect && effect->gameObject().ActiveInHierarchy();
    }
    // How far the current part is rolled (its morph target 1).
    float Rolled() const {
        // Needs a model with a part still in the making, since nothing is checked here. Once the
        // last part is saved, CurrentParts() is MaxParts() + 1 and names no part.
        MeshUnion* model = ContentManager::ConstructableModel();
        return model->PartMorphing(model->CurrentParts())->m_MorphTargets[1].Weight;
    }
};

}  // namespace

// Sends the wrong gestures first and the right one afterwards at the same spot, so that the kind
// of gesture is what makes the difference.
TEST_F(StageInputTest, PouringTakesOnlyADragDownAndPoursTheSecondBoxOnce) {
    StartProduction(0);
    const Vector2 box = Screen(WorkshopScene::AimPoint(Stage::POURING));
    // Drops what starting the production recorded; otherwise the check for zero outputs would
    // count those events too.
    Record.Clear();
    for (Gesture other : {Gesture::CLICK, Gesture::DRAG_LEFT, Gesture::DRAG_RIGHT, Gesture::DRAG_UP,
                          Gesture::HOLD, Gesture::NONE}) {
        // Even the rejected gestures carry a travel of 40 pixels, the same length as the accepted
        // drag below, so they cannot be turned down for being too short.
        Send(other, box, box + Vector2(0.f, 40.f), 40.f);
    }
    EXPECT_FALSE(Manager->SandBoxesList[1].IsActivated);
    EXPECT_EQ(Record.Outputs(), 0u);

    Send(Gesture::DRAG_DOWN, box, box - Vector2(0.f, 40.f), 40.f);
    // A drag is reported again on each frame it lasts. The box must react to the first report
    // alone, which the sound count of exactly 1 confirms.
    Send(Gesture::DRAG_DOWN, box, box - Vector2(0.f, 80.f), 80.f);  // the same drag, next frame
    EXPECT_TRUE(Manager->SandBoxesList[1].IsActivated);
    EXPECT_FALSE(Manager->SandBoxesList[0].IsActivated);
    EXPECT_FALSE(Manager->SandBoxesList[2].IsActivated);
    EXPECT_EQ(SoundsOf(SoundEffect::SAND_DROPPING, SoundEventType::PlayWithCustomVolume), 1);
    // Asserted, not just expected, because back() on an empty list is undefined.
    ASSERT_FALSE(Record.Tutorial.empty());
    EXPECT_EQ(Record.Tutorial.back().at(TutorialStage_MessageType::ProductionStage), 2);
    EXPECT_TRUE(Active(Manager->SandBoxesList[1].SandBoxParticles));
    // The animator is checked after a frame has run, while the activation flag and the particles
    // are already set when the gesture returns.
    Tick();
    EXPECT_EQ(Manager->SandBoxesList[1].SandBoxAnimator->CurrentStateName(), "Pour");
    EXPECT_EQ(Manager->SandBoxesList[0].SandBoxAnimator->CurrentStateName(), "Idle");
    // The stage ends only when the poured sand has landed in the bowl.
    EXPECT_EQ(Manager->CurrentStage(), Stage::POURING);
    ASSERT_TRUE(RunUntilStage(Stage::MIXING));
    EXPECT_TRUE(Active(Manager->StaticSandParticles));
}

// Follows the heap through four steps: a tap, a release that comes too early, a rub, and the
// release that completes the stage. Copies of the vertices taken between the steps show which
// touch moved the sand.
TEST_F(StageInputTest, MixingTouchesPushTheHeapButOnlyAReleaseEndsTheStage) {
    StartProduction(0);
    Pour();
    const Vector3 heap = Manager->SandBunch->transform().Position();
    // Aims 0.06 units above the heap's origin, so that the projected point falls on the sand
    // itself.
    const Vector2 onHeap = Screen(heap + Vector3(0.f, 0.06f, 0.f));
    const std::vector<Vector3> before = Manager->SandBunch->DisplacedVertices();
    Record.Clear();

    Send(Gesture::CLICK, onHeap, onHeap);  // a tap pushes once
    // Compares the whole vertex list, so a push anywhere on the heap is enough to pass.
    EXPECT_NE(Manager->SandBunch->DisplacedVertices(), before);
    EXPECT_EQ(SoundsOf(SoundEffect::SAND_MIXING, SoundEventType::PlaySingleEffect), 1);
    const std::vector<Vector3> tapped = Manager->SandBunch->DisplacedVertices();
    // Same gesture, other place: the corner point lies off the heap, so the vertices must stay
    // exactly as the tap left them.
    Send(Gesture::CLICK, Vector2(20.f, 20.f), Vector2(20.f, 20.f));  // off the heap
    EXPECT_EQ(Manager->SandBunch->DisplacedVertices(), tapped);

    // NONE stands for the finger being lifted. Without enough mixing it must neither complete the
    // stage nor request the next one.
    Send(Gesture::NONE, onHeap, onHeap);  // let go before the sand is mixed
    EXPECT_FALSE(Manager->IsStageComplete(Stage::MIXING));
    EXPECT_EQ(RequestsOf(Stage::DROPPING), 0);

    Rub();
    // Confirms that the rubbing reached the goal. Otherwise the next check would pass simply
    // because the sand was not mixed yet.
    ASSERT_TRUE(MeshDeformer::BunchDeformed);
    EXPECT_FALSE(Manager->IsStageComplete(Stage::MIXING)) << "rubbing alone ends the stage";
    Send(Gesture::NONE, onHeap, onHeap);
    EXPECT_TRUE(Manager->IsStageComplete(Stage::MIXING));
    // Exactly one request since the Clear above: neither the early release nor the rubbing added
    // one.
    EXPECT_EQ(RequestsOf(Stage::DROPPING), 1);

    // The goal is met: touches before the camera moves on change nothing.
    const std::vector<Vector3> mixed = Manager->SandBunch->DisplacedVertices();
    Send(Gesture::CLICK, onHeap, onHeap);
    EXPECT_EQ(Manager->SandBunch->DisplacedVertices(), mixed);
    ASSERT_TRUE(RunUntilStage(Stage::DROPPING));
}

// Covers three phases: holding while sand is still falling, holding for one second with a pause
// after it, and holding until the top level of 3 ends the stage.
TEST_F(StageInputTest, HeatingWaitsForTheSandAndCarriesOnFromTheSameLevel) {
    StartProduction(0);
    Pour();
    Mix();
    const Vector2 bowl = Screen(WorkshopScene::AimPoint(Stage::DROPPING));
    Drag(Gesture::DRAG_DOWN, bowl, bowl - Vector2(0.f, 150.f), 3);
    EXPECT_EQ(Manager->StoveDoorsParticle->ActiveSelf(), true);
    ASSERT_TRUE(RunUntilStage(Stage::HEATING));
    // The next checks mean something only while sand is still falling, so the test stops here if
    // it has already landed.
    ASSERT_FALSE(Manager->IsAllSandDropped()) << "the sand should still be on its way";
    const Vector2 furnace = Screen(WorkshopScene::AimPoint(Stage::HEATING));
    Record.Clear();
    // A hold and a release before the sand has landed must leave the level at zero and send
    // nothing.
    Send(Gesture::HOLD, furnace, furnace);
    Send(Gesture::NONE, furnace, furnace);
    EXPECT_EQ(Manager->CurrentHeatingLevel(), 0.f);
    EXPECT_EQ(Record.Outputs(), 0u);

    ASSERT_TRUE(RunUntil([&] { return Manager->IsAllSandDropped(); }));
    EXPECT_TRUE(Active(Manager->Smoke));
    // One frame passes per hold, and a frame is 1/30 of a second: 30 holds make one second, which
    // raises the level to 1.
    for (int i = 0; i < 30; ++i) {
        Send(Gesture::HOLD, furnace, furnace);
        Tick();
    }
    EXPECT_NEAR(Manager->CurrentHeatingLevel(), 1.f, 1e-4f);
    EXPECT_TRUE(Manager->SandMixAnimator->GetBool("Heat"));
    // The colour shown is the one of the level before the last step.
    MaterialPropertyBlock block;
    Manager->SandHeatingRenderer->GetPropertyBlock(block);
    // The level before the last step is 1 - 1/30 = 0.9667, and the colour blend spans 3 levels, so
    // t is about 0.322. Green then goes from 0.9725 towards 0.6078 and reaches about 0.855.
    const float t = (1.f - Frame) / 3.f;
    EXPECT_NEAR(block.GetColor("_Color").g, 0.972549f + (0.6078432f - 0.972549f) * t, 1e-4f);

    Send(Gesture::NONE, furnace, furnace);  // let go: the furnace holds
    EXPECT_EQ(Manager->SandMixAnimator->GetFloat("Speed"), 0.f);
    EXPECT_GE(SoundsOf(SoundEffect::SAND_HEATING, SoundEventType::StopSingleEffect), 1);
    // Twenty frames without a hold must not cool the sand: the level stays at 1.
    Tick(20);
    EXPECT_NEAR(Manager->CurrentHeatingLevel(), 1.f, 1e-4f);

    // Heat() resumes from level 1, so 2 levels remain: 2 x 30 = 60 frames plus the one that
    // reaches the top, 61. The tolerance of one frame allows for rounding in the summed frame
    // times.
    const int held = Heat();
    EXPECT_NEAR(held, 61, 1) << "two more seconds of holding, and the frame that reaches the top";
    EXPECT_TRUE(Manager->IsStageComplete(Stage::HEATING));
    // Completing the stage puts the level back to zero, so a finished stage is recognised by
    // IsStageComplete and not by a high level.
    EXPECT_EQ(Manager->CurrentHeatingLevel(), 0.f);
    EXPECT_FALSE(Active(Manager->Smoke));
    EXPECT_EQ(RequestsOf(Stage::POKING), 1);
}

// The weight starts at 1 and falls with each BlowModel event; CompleteBlowModel fixes the result
// and moves production on to rolling.
TEST_F(StageInputTest, BlowingLowersThePartsWeightUntilTheButtonIsReleased) {
    UpToFirstBlow(0);
    MeshUnion* model = ContentManager::ConstructableModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->ReferencedObjects()[0]->ActiveSelf()) << "the outline shows what to blow";
    Record.Clear();
    for (int i = 0; i < 15; ++i) {
        GEMP::Emit(Events::BlowModel);
        Tick();
    }
    // Half a unit per second, scaled by the upgrade ratio: 15 frames are 0.5 seconds, so the
    // weight drops by 0.25 times the ratio. With a ratio of 1 that leaves 0.75.
    const float blown = 1.f - 15.f * Frame * 0.5f * UpgradeManager::BlowingSpeedRatio();
    EXPECT_NEAR(model->CurrentWeight(), blown, 1e-4f);
    // A lower bound, because each of the 15 blow events must request the sound but further
    // requests do no harm.
    EXPECT_GE(SoundsOf(SoundEffect::BLOWING, SoundEventType::PlaySingleEffect), 15);

    GEMP::Emit(Events::CompleteBlowModel);
    EXPECT_TRUE(Manager->IsStageComplete(Stage::BLOWING));
    EXPECT_FALSE(model->ReferencedObjects()[0]->ActiveSelf());
    EXPECT_EQ(Manager->PokingAnimator->GetInteger("State"), 7);
    // An event that arrives after the release must not change the shape, so the weight is compared
    // with the same value again.
    GEMP::Emit(Events::BlowModel);  // a step after the release
    EXPECT_NEAR(model->CurrentWeight(), blown, 1e-4f);
    ASSERT_TRUE(RunUntilStage(Stage::ROLLING));
    EXPECT_EQ(Record.HiddenBlowScreens, 1);
    EXPECT_TRUE(Manager->ModelAtPoking());
    EXPECT_EQ(Record.Huds, 1);
}

// Tries the right gesture in the wrong place, then on the glass, then a release, and finally rolls
// to the end and keeps dragging.
TEST_F(StageInputTest, RollingAdvancesOnlyWhileTheDragStaysOnTheGlass) {
    UpToFirstBlow(0);
    Blow(10);
    // A point away from the glass: the drag itself is a valid one, so it can be refused for its
    // position alone.
    const Vector2 away(30.f, 900.f);
    Send(Gesture::DRAG_RIGHT, away, away + Vector2(40.f, 0.f), 40.f);
    EXPECT_EQ(Rolled(), 0.f);
    EXPECT_FALSE(Active(Manager->CrumpleParticles));

    const Vector2 glass = Screen(GlassCenter());
    Send(Gesture::DRAG_RIGHT, glass, glass + Vector2(10.f, 0.f), 10.f);
    EXPECT_GT(Rolled(), 0.f);
    EXPECT_TRUE(Active(Manager->CrumpleParticles));
    Send(Gesture::CLICK, glass, glass);
    Send(Gesture::HOLD, glass, glass);
    // Read after the click and the hold, so the comparison below is about the release alone.
    const float rolled = Rolled();
    Send(Gesture::NONE, glass, glass);
    EXPECT_EQ(Rolled(), rolled);
    EXPECT_FALSE(Active(Manager->CrumpleParticles));

    Record.Clear();
    Roll();
    ASSERT_TRUE(Manager->IsStageComplete(Stage::ROLLING));
    // An exact comparison: the morph weight must stop at 1 and not overshoot with the last drag.
    EXPECT_EQ(Rolled(), 1.f);
    // Drags after the goal, while the camera moves on, ask for nothing more.
    for (int i = 0; i < 5; ++i) Send(Gesture::DRAG_RIGHT, glass, glass + Vector2(10.f, 0.f), 10.f);
    // Counted since the Clear before Roll(), so it covers the drag that met the goal and the five
    // after it: together they make one request.
    EXPECT_EQ(RequestsOf(Stage::COLORING), 1);
    EXPECT_EQ(Manager->PokingAnimator->GetInteger("State"), 8);
    EXPECT_FALSE(Active(Manager->CrumpleParticles));
    ASSERT_TRUE(RunUntilStage(Stage::COLORING));
    // The stage changes before the rod has moved, so the model's departure is awaited separately,
    // with a limit of 40.
    EXPECT_TRUE(RunUntil([&] { return !Manager->ModelAtPoking(); }, 40))
        << "the rod never reached the bench";
    EXPECT_EQ(Manager->CurrentStage(), Stage::COLORING);
}

// Walks one object through colour, pattern and stand. Each choice is a Select event, which changes
// the object at once, followed by a Save event, which requests the next stage.
TEST_F(StageInputTest, TheListsColourPatternAndStandTheObject) {
    UpToFirstBlow(0);
    MeshUnion* made = ContentManager::ConstructableModel();
    ASSERT_NE(made, nullptr);
    // The catalogue record carries a pattern, yet the hot glass is drawn without one.
    const int recordPattern = made->Data()->Parts[0]->PatternId;
    // The record's pattern must exist in the catalogue; if it did not, seeing no pattern on the
    // glass would prove nothing.
    ASSERT_NE(DataManager::BaseData().PatternTypes.Find(recordPattern), nullptr);
    // PartObject counts parts from 1, up to and including MaxParts(), whereas Data()->Parts is
    // indexed from 0.
    for (int part = 1; part <= made->MaxParts(); ++part) {
        MaterialPropertyBlock block;
        made->PartObject(part)->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
        EXPECT_FALSE(block.HasProperty("_MainTex") || block.HasProperty("_PatternColor"))
            << "part " << part << " shows a pattern at BLOWING";
    }
    // The pattern is left out when the hot glass is drawn, not erased from the record.
    EXPECT_EQ(made->Data()->Parts[0]->PatternId, recordPattern) << "the record keeps its data";
    MaterialPropertyBlock hot;
    made->TorseRenderer()->GetPropertyBlock(hot);
    EXPECT_EQ(hot.GetColor("_MainColor"), DataManager::BaseData().ModelHotColor);
    Blow(5);
    RollAndCool();
    MeshUnion* model = ContentManager::ConstructableModel();
    Record.Clear();

    // An unknown id must be ignored: no tutorial report is sent, so the tutorial does not take it
    // for a choice.
    GEMP::Emit(Events::SelectColor,
               std::make_shared<SelectColor_Message>(424242));  // no such colour
    EXPECT_TRUE(Record.Tutorial.empty());
    GEMP::Emit(Events::SelectColor, std::make_shared<SelectColor_Message>(4));
    const Color chosen = DataManager::BaseData().ColorTypes.Find(4)->Color;
    MaterialPropertyBlock block;
    model->TorseRenderer()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_MainColor"), chosen);
    EXPECT_EQ(model->Data()->Parts[0]->ColorId, 4);
    EXPECT_TRUE(Active(Manager->SelectColorParticles));
    // The particles take the chosen red, green and blue but have their own alpha of 0.6.
    EXPECT_EQ(Manager->SelectColorParticles->Main.StartColor,
              Color(chosen.r, chosen.g, chosen.b, 0.6f));
    ASSERT_FALSE(Record.Tutorial.empty());
    EXPECT_EQ(Record.Tutorial.back().at(TutorialStage_MessageType::SelectColor), 1);

    GEMP::Emit(Events::SaveSelectedColor);
    // The first save already moves past the last part, so the repeated one must neither request
    // the stage again nor advance the part counter a second time.
    GEMP::Emit(Events::SaveSelectedColor);  // a double tap on accept
    EXPECT_EQ(RequestsOf(Stage::PATTERNING), 1);
    // One past the last part means that no part is left to make. The object is whole from here on,
    // and the rod is switched off.
    EXPECT_EQ(model->CurrentParts(), model->MaxParts() + 1);
    EXPECT_FALSE(Manager->PokingAnimator->gameObject().ActiveSelf());
    ASSERT_TRUE(RunUntilStage(Stage::PATTERNING));
    EXPECT_EQ(model->transform().Position(), Manager->TablePivotAssembling->Position());
    const Quaternion turned = model->transform().Rotation();
    Tick(10);
    EXPECT_NE(model->transform().Rotation(), turned) << "the finished object turns on the table";

    GEMP::Emit(Events::SelectPattern, std::make_shared<SelectPattern_Message>(2));
    // A pattern applies to the whole object, so each part's record must hold the new id.
    for (const auto& part : model->Data()->Parts) EXPECT_EQ(part->PatternId, 2);
    const PatternType* picked = DataManager::BaseData().PatternTypes.Find(2);
    ASSERT_NE(picked, nullptr);
    for (int part = 1; part <= model->MaxParts(); ++part) {
        // A fresh block for each part, separate from the outer one, so values read from an earlier
        // part cannot satisfy the check.
        MaterialPropertyBlock block;
        model->PartObject(part)->GetComponent<MeshRenderer>()->GetPropertyBlock(block);
        EXPECT_EQ(block.GetTexture("_MainTex"), picked->PatternTexture) << part;
        EXPECT_EQ(block.GetColor("_PatternColor"), picked->Color) << part;
    }
    // Reads the torso again after the pattern was set: colour and pattern share one property
    // block, and writing one must not lose the other.
    model->TorseRenderer()->GetPropertyBlock(block);
    EXPECT_EQ(block.GetColor("_MainColor"), chosen) << "the pattern keeps the colour";
    EXPECT_EQ(Record.Tutorial.back().at(TutorialStage_MessageType::SelectPattern), 1);
    GEMP::Emit(Events::SaveSelectedPattern);
    EXPECT_FALSE(Active(Manager->SelectColorParticles));
    // By now the effect hangs under the manager and not under the model, so it does not travel on
    // with the finished object.
    EXPECT_EQ(&Manager->SelectColorParticles->transform().Parent()->gameObject(),
              &Manager->gameObject());
    ASSERT_TRUE(RunUntilStage(Stage::ASSEMBLING));

    GEMP::Emit(Events::SelectStand, std::make_shared<SelectStand_Message>(6));
    EXPECT_EQ(model->Data()->StandId, 6);
    EXPECT_NE(model->CurrentStand(), nullptr);
    EXPECT_EQ(Record.Tutorial.back().at(TutorialStage_MessageType::SelectStand), 1);
    GEMP::Emit(Events::SaveSelectedStand);
    EXPECT_EQ(RequestsOf(Stage::REWARDING), 1);
    ASSERT_TRUE(RunUntilStage(Stage::REWARDING));
    EXPECT_EQ(model->transform().Parent(), Manager->FinalTablePivot);
    // The completion effect may appear some time after the stage begins, so it is awaited, with a
    // limit of 40, and not checked at once.
    ASSERT_TRUE(RunUntil([&] { return Manager->OrderCompleteParticleParent->ActiveSelf(); }, 40));
}
