// The assembled glass model: pivot snapping, display copies, the production steps and the
// reference look, on the shipped catalogue and glass templates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/GameManager.h"
#include "data/UpgradeManager.h"
#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "tests/game/GlassTestSupport.h"

namespace {

using GlassTest::GlassFixture;
using GlassTest::Red;

// Each test builds a MeshUnion from a catalogue record, lets frames pass with Tick, then compares
// three things: morph weights, what the renderers show, and what was written back to the record.
class MeshUnionTest : public GlassFixture {
protected:
    // Reads the colour from the renderer's property block, where the model puts it for each part,
    // not from the shared material. The second argument is a colour no test here expects, so a
    // block without _MainColor fails the comparison and cannot match by chance.
    static Color MainColorOf(const MeshRenderer* renderer) {
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        return block.GetColor("_MainColor", Color(-1.f));
    }
    // The height comes from the mesh's own bounds, so it leaves out the scale of the model and can
    // be compared directly with the body's local position. The model must have a current stand
    // with a mesh.
    static float StandHeightOf(const MeshUnion& model) {
        return model.CurrentStand()->GetComponent<MeshRenderer>()->GetMesh()->GetBounds().Size().y;
    }
};

// Every multi-part object of the game, as the screens show it: each part's joint vertices lie
// exactly on the body's pivot of the same colour, the handles' lower ends included.
TEST_F(MeshUnionTest, EveryShippedObjectSnapsItsPartsOntoTheBodysPivots) {
    for (const auto& catalogued : DataManager::BaseData().ConstructableObjectsList) {
        // A body alone has no joints to compare.
        if (catalogued->Parts.size() < 2) continue;
        SCOPED_TRACE("object " + std::to_string(catalogued->Id));
        MeshUnion* model = Model(catalogued->Clone());
        ASSERT_NE(model, nullptr);
        Tick(2);  // the second assembly, once every part's morph has settled
        ExpectPartsOnPivots(*model);
        Destroy(model->gameObject());
    }
    // Checked once after the loop, so a report from any object fails the test. Comparing with an
    // empty list makes the failure print the messages themselves.
    EXPECT_EQ(Errors, std::vector<std::string>{});
}

TEST_F(MeshUnionTest, PartsFollowTheBodyWhenTheModelMovesAndWhenTheStandChanges) {
    MeshUnion* model = Model(CloneOf(17));  // teapot: lid, spout, handle
    ASSERT_NE(model, nullptr);
    Tick(2);
    model->transform().SetPosition(Vector3(0.3f, -0.2f, 1.f));
    model->transform().SetEulerAngles(Vector3(0.f, 40.f, 0.f));
    model->transform().SetLocalScale(Vector3(2.f));
    // No Tick comes between moving the model and this check, so the parts have to be right through
    // their transforms alone. The explicit tolerance leaves room for rounding from the offset, the
    // 40 degree turn and the doubled scale.
    ExpectPartsOnPivots(*model, 1e-5f);

    // A stand of another height: the body stands on it, the parts stay on their joints.
    const float before = StandHeightOf(*model);
    model->SetStand(10);  // brass tripod, taller than the velvet cushion
    const float after = StandHeightOf(*model);
    // With equal heights the next check would pass even if the body had stayed where it was.
    ASSERT_NE(before, after);
    // The position is local, so the model's scale of 2 does not enter: on a stand of height h the
    // body sits at h here, although that is 2h in the world.
    EXPECT_NEAR(model->TorseMorphing()->transform().LocalPosition().y, after, 1e-6f);
    ExpectPartsOnPivots(*model, 1e-5f);
    EXPECT_EQ(model->Data()->StandId, 10);
}

TEST_F(MeshUnionTest, DisplayCopyShowsStoredSizesRolledColouredPatternedOnItsStand) {
    std::shared_ptr<ConstructableObject> record = CloneOf(15);
    // The two sizes differ in sign and amount, so a size applied to the wrong part shows up below.
    // They are set before the model is built from the record.
    record->Parts[0]->Size = -0.3f;
    record->Parts[1]->Size = 0.2f;
    MeshUnion* model = Model(record);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->MaxParts(), 4);
    EXPECT_EQ(model->gameObject().Name(), "ConstructableObject");

    const MeshMorphing* torse = model->TorseMorphing();
    EXPECT_EQ(torse->m_MorphTargets[0].Weight, -0.3f);
    // Target 0 carries the blown size and target 1 the rolling, where 1 is fully rolled.
    EXPECT_EQ(torse->m_MorphTargets[1].Weight, 1.f);
    // PartsMesh leaves out the body, so its entry 0 belongs to record entry 1.
    EXPECT_EQ(model->PartsMesh[0].MeshMorphingScript->m_MorphTargets[0].Weight, 0.2f);
    EXPECT_EQ(model->PartsMesh[0].MeshMorphingScript->m_MorphTargets[1].Weight, 1.f);
    EXPECT_EQ(model->PartsMesh[0].Weight, 0.2f);
    EXPECT_EQ(model->PartsMesh[0].NormalizedColor, Red);
    EXPECT_NEAR(torse->transform().LocalPosition().y, StandHeightOf(*model), 1e-6f);
    EXPECT_TRUE(model->CurrentStand()->ActiveSelf());

    Tick(2);
    const BaseDataObject& data = DataManager::BaseData();
    // Part numbers start at 1 with the body, while record entries start at 0, hence part - 1
    // below.
    for (int part = 1; part <= 4; ++part) {
        const MeshRenderer* renderer = model->PartObject(part)->GetComponent<MeshRenderer>();
        const ConstructableObjectParts& recordPart = *record->Parts[part - 1];
        EXPECT_EQ(MainColorOf(renderer), data.ColorTypes.Find(recordPart.ColorId)->Color) << part;
        MaterialPropertyBlock block;
        renderer->GetPropertyBlock(block);
        const PatternType* pattern = data.PatternTypes.Find(recordPart.PatternId);
        EXPECT_EQ(block.GetTexture("_MainTex"), pattern->PatternTexture) << part;
        EXPECT_EQ(block.GetColor("_PatternColor"), pattern->Color) << part;
    }
    // Sizes are shown, not changed.
    EXPECT_EQ(record->Parts[0]->Size, -0.3f);
}

TEST_F(MeshUnionTest, DefaultColorIsForcedOnEveryPart) {
    GameObject* object = CloneOf(11)->CreateModel();
    MeshUnion* model = object->GetComponent<MeshUnion>();
    const Color forced(0.2f, 0.4f, 0.6f, 1.f);
    // Set after the model is created but before its first frame, so the colouring done in those
    // frames already finds it.
    model->DefaultColor = forced;
    Tick(2);
    for (int part = 1; part <= model->MaxParts(); ++part) {
        EXPECT_EQ(MainColorOf(model->PartObject(part)->GetComponent<MeshRenderer>()), forced);
    }
}

// The production line's road through a three-part object: each part alone at the origin,
// blown, rolled and cooled; its size kept in the record when the next begins; all assembled
// at the end.
TEST_F(MeshUnionTest, MakesPartsOneAtATimeAndKeepsEachBlownSize) {
    std::shared_ptr<ConstructableObject> record = CloneOf(2);  // body, long neck, disc foot
    MeshUnion* model = Model(record);
    ASSERT_NE(model, nullptr);
    const BaseDataObject& data = DataManager::BaseData();
    // A display copy comes up fully rolled. Without this reset the rolling loop below would have
    // nothing to do, and its final check for a weight of 1 would prove nothing.
    model->SetMorphTargetForAllParts(1, 0.f);
    // The first step leaves the assembled display and starts production: the stand and the other
    // parts are hidden, and the body goes to the origin with its blow weight back at 1.
    model->NextParts();
    model->SetDefaultColors(data.ModelHotColor, data.ModelColdColor);
    EXPECT_EQ(model->CurrentParts(), 1);
    EXPECT_FALSE(model->CurrentStand()->ActiveSelf());
    EXPECT_FALSE(model->PartObject(2)->ActiveSelf());
    EXPECT_EQ(model->TorseMorphing()->m_MorphTargets[0].Weight, 1.f);
    EXPECT_EQ(model->TorseMorphing()->transform().LocalPosition(), Vector3(0.f));
    Tick(2);
    // Hot as soon as the model's first frames have coloured it.
    EXPECT_EQ(MainColorOf(model->TorseRenderer()), data.ModelHotColor);

    const float speed = UpgradeManager::BlowingSpeedRatio();
    // Where blowing stops for each part: the first goes all the way to the lower limit, the other
    // two stop in between.
    const float weights[] = {-0.5f, 0.25f, 0.f};
    for (int part = 1; part <= 3; ++part) {
        SCOPED_TRACE("part " + std::to_string(part));
        MeshMorphing* current = model->PartMorphing(part);
        ASSERT_TRUE(current->gameObject().ActiveInHierarchy());
        for (int other = 1; other <= 3; ++other) {
            if (other != part) EXPECT_FALSE(model->PartObject(other)->ActiveSelf()) << other;
        }
        EXPECT_EQ(current->transform().LocalPosition(), Vector3(0.f));
        // Blow: each step lowers the weight by frame × speed × 0.5, never below -0.5.
        float expected = 1.f;
        while (model->CurrentWeight() > weights[part - 1] + 1e-4f) {
            // Read again before each step, so the expected value is worked out from the real
            // weight and rounding does not add up over many steps. With a step of 0.02, for
            // example, 0.30 must become 0.28, but -0.49 must become -0.50 and not -0.51.
            const float before = model->CurrentWeight();
            Tick();
            model->BlowCurrentPartWeight();
            expected = std::max(-0.5f, before - GlassTest::Frame * speed * 0.5f);
            // The assertion also ends the loop, which has no step limit of its own: a weight that
            // stops falling fails here at once.
            ASSERT_NEAR(model->CurrentWeight(), expected, 1e-6f);
            if (model->CurrentWeight() <= -0.5f) break;
        }
        EXPECT_EQ(current->m_MorphTargets[0].Weight, model->CurrentWeight());
        // The loop can stop up to one step past its target, so the weight actually reached is kept
        // for comparison with the recorded size.
        const float blown = model->CurrentWeight();
        if (part == 1) {
            // Further blowing at the limit must leave the weight at exactly -0.5.
            for (int extra = 0; extra < 10; ++extra) model->BlowCurrentPartWeight();
            EXPECT_EQ(model->CurrentWeight(), -0.5f);
        }
        // Roll and cool until both report done; cooling records no colour.
        const int colorBefore = record->Parts[part - 1]->ColorId;
        bool rolled = false, cooled = false;
        Color shown;
        int steps = 0;
        // Rolling and cooling advance side by side in the same frame. Both results are overwritten
        // each time, so whichever finishes first must keep reporting true until the other is done.
        // The limit of 200 turns an endless wait into a failure of the checks below.
        while (!(rolled && cooled) && steps++ < 200) {
            Tick();
            rolled = model->RollCurrentPartWeight();
            cooled = model->UpdateColorPartColor(shown);
        }
        EXPECT_EQ(current->m_MorphTargets[1].Weight, 1.f);
        EXPECT_EQ(shown, data.ModelColdColor);
        EXPECT_EQ(MainColorOf(current->mesh), data.ModelColdColor);
        // One more call after the end must still report done.
        EXPECT_TRUE(model->RollCurrentPartWeight());
        EXPECT_EQ(record->Parts[part - 1]->ColorId, colorBefore);
        // Pick a colour, then move on.
        model->SetColor(5, -1, true);
        // The -1 given as part number means the current part, so colour 5 lands in the entry of
        // the part being made.
        EXPECT_EQ(record->Parts[part - 1]->ColorId, 5);
        // Asked before NextParts, because that call moves on to the following part.
        EXPECT_EQ(model->IsLastPart(), part == 3);
        model->NextParts();
        // NextParts is what stores the size, so the record is read only after it. The body was
        // blown on to the limit, hence -0.5.
        EXPECT_EQ(record->Parts[part - 1]->Size, part == 1 ? -0.5f : blown);
    }
    // All parts shown and assembled on the stand.
    EXPECT_EQ(model->CurrentParts(), 4);
    for (int part = 1; part <= 3; ++part) EXPECT_TRUE(model->PartObject(part)->ActiveSelf());
    EXPECT_TRUE(model->CurrentStand()->ActiveSelf());
    // Checked before any further frame and again after three, so the assembly must be right at
    // once and stay right while the model updates.
    ExpectPartsOnPivots(*model);
    Tick(3);
    ExpectPartsOnPivots(*model);
}

// Collects the blowing weights sent as tutorial stage messages. It registers itself on
// construction and must unregister on destruction, or the event system would keep a pointer to a
// local object that is gone.
class BlowReports : public ITutorialStage {
public:
    BlowReports() { GEMP::AddAllInterfaceListeners(this); }
    ~BlowReports() override { GEMP::RemoveAllInterfaceListeners(this); }
    void I_TutorialStage(const std::shared_ptr<TutorialStage_Message>& d) override {
        Weights.push_back(d->Values.at(TutorialStage_MessageType::BlowingWeight));
    }
    std::vector<int> Weights;
};

// During the tutorial every blow step reports the weight × 10, truncated toward zero.
TEST_F(MeshUnionTest, BlowingReportsTheWeightToTheTutorial) {
    GameManager::IsTutorial = true;
    MeshUnion* model = Model(CloneOf(0));
    model->NextParts();
    // Created after NextParts, so only messages sent during the loop are counted and their number
    // can equal the number of steps.
    BlowReports reports;
    int steps = 0;
    while (model->CurrentWeight() > -0.15f && steps++ < 500) {
        Tick();
        model->BlowCurrentPartWeight();
    }
    ASSERT_EQ(reports.Weights.size(), static_cast<size_t>(steps));
    // The first step takes the weight just below 1, so a weight such as 0.98 gives 9.8 and is
    // reported as 9.
    EXPECT_EQ(reports.Weights.front(), 9);
    // The loop ends just past -0.15, where about -1.5 truncates to -1; rounding down would give
    // -2. Weights between -0.1 and 0.1 all report 0, which is why a 0 has to appear on the way.
    EXPECT_EQ(reports.Weights.back(), -1);
    EXPECT_TRUE(std::find(reports.Weights.begin(), reports.Weights.end(), 0) !=
                reports.Weights.end());
}

TEST_F(MeshUnionTest, ABodyOnlyObjectIsOnItsLastPartAfterTheFirstStep) {
    MeshUnion* model = Model(CloneOf(0));
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->MaxParts(), 1);
    // Before the first NextParts no part is being made, so even the only part does not yet count
    // as the last.
    EXPECT_FALSE(model->IsLastPart());
    model->NextParts();
    EXPECT_TRUE(model->IsLastPart());
    model->NextParts();
    // One past the number of parts means that production is over and the assembled object is
    // shown.
    EXPECT_EQ(model->CurrentParts(), 2);
    EXPECT_TRUE(model->TorseMorphing()->gameObject().ActiveSelf());
}

TEST_F(MeshUnionTest, ColoursAndPatternsRecordOnlyWhatTheCatalogueHas) {
    std::shared_ptr<ConstructableObject> record = CloneOf(1);
    MeshUnion* model = Model(record);
    // Lets the model's own first colouring happen before the test sets colours by hand.
    Tick(2);
    const Color explicitColor(0.1f, 0.2f, 0.3f, 1.f);
    // With -1 as colour id the explicit colour is shown, but there is no catalogue id to store, so
    // the record keeps 3 even though recording is asked for.
    model->SetColor(-1, 2, true, explicitColor);
    EXPECT_EQ(MainColorOf(model->PartObject(2)->GetComponent<MeshRenderer>()), explicitColor);
    EXPECT_EQ(record->Parts[1]->ColorId, 3);

    model->SetColor(999, 2, true);  // unknown colour: nothing shown or recorded
    EXPECT_EQ(MainColorOf(model->PartObject(2)->GetComponent<MeshRenderer>()), explicitColor);
    EXPECT_EQ(record->Parts[1]->ColorId, 3);

    model->SetPatternForAllParts(4);
    EXPECT_EQ(record->Parts[0]->PatternId, 4);
    EXPECT_EQ(record->Parts[1]->PatternId, 4);
    // Unknown pattern and stand ids are ignored like the unknown colour: the record keeps its
    // values and the model keeps the stand it had.
    model->SetPattern(999, 1);
    EXPECT_EQ(record->Parts[0]->PatternId, 4);
    model->SetStand(999);
    EXPECT_EQ(record->StandId, 0);
    EXPECT_NE(model->CurrentStand(), nullptr);
}

TEST_F(MeshUnionTest, ReferenceOutlineIsAFlatOutlineCopyOfTheCurrentPart) {
    MeshUnion* model = Model(CloneOf(1));
    // One outline for each part of this two-part object, in part order, all hidden until asked
    // for.
    ASSERT_EQ(model->ReferencedObjects().size(), 2u);
    for (GameObject* ref : model->ReferencedObjects()) {
        EXPECT_FALSE(ref->ActiveSelf());
        EXPECT_EQ(ref->transform().LocalScale(), Vector3(1.f, 1.f, 0.2f));
        EXPECT_EQ(ref->transform().LocalPosition(), Vector3(0.f, 0.f, -0.005f));
        EXPECT_EQ(ref->GetComponent<MeshRenderer>()->SharedMaterial(), Material::Find("Outline"));
    }
    model->NextParts();
    model->ActivateCurrentRef(true);
    EXPECT_TRUE(model->ReferencedObjects()[0]->ActiveSelf());
    EXPECT_FALSE(model->ReferencedObjects()[1]->ActiveSelf());
    model->ActivateCurrentRef(false);
    EXPECT_FALSE(model->ReferencedObjects()[0]->ActiveSelf());
    // The current part's centre, in its own space: the body's bounds.
    EXPECT_EQ(model->GetCurrentPartCenter(), model->TorseMorphing()->GetBounds().Center);
}

TEST_F(MeshUnionTest, ReferenceLookHighlightsOnePartAfterAnother) {
    std::shared_ptr<ConstructableObject> record = CloneOf(1);
    MeshUnion* model = Model(record);
    // Set before the first frame, since the passive look is applied as the model starts.
    model->PrepareForColoringAtStart = true;
    Tick(3);
    const BaseDataObject& data = DataManager::BaseData();
    MeshRenderer* body = model->TorseRenderer();
    MeshRenderer* neck = model->PartsMesh[0].Renderer;
    EXPECT_EQ(MainColorOf(body), data.ReferencePassiveColor);
    EXPECT_EQ(MainColorOf(neck), data.ReferencePassiveColor);
    EXPECT_FALSE(model->CurrentStand()->ActiveSelf());

    auto blinked = [](const MeshRenderer* r) {
        MaterialPropertyBlock block;
        r->GetPropertyBlock(block);
        return block.GetFloat("_IsBlinked");
    };
    // Each call hands the highlight on: the part that had it gets its real colour and stops
    // blinking, and the next part takes the active colour and blinks.
    model->ColorizeNextPart();
    EXPECT_EQ(MainColorOf(body), data.ReferenceActiveColor);
    EXPECT_EQ(blinked(body), 1.f);
    model->ColorizeNextPart();
    Color real = data.ColorTypes.Find(record->Parts[0]->ColorId)->Color;
    // The finished part is shown opaque, whatever alpha the catalogue colour has.
    real.a = 1.f;
    EXPECT_EQ(MainColorOf(body), real);
    EXPECT_EQ(blinked(body), 0.f);
    EXPECT_EQ(MainColorOf(neck), data.ReferenceActiveColor);
    EXPECT_EQ(blinked(neck), 1.f);
}

// A body whose vertex colours repeat a pivot colour at two places is reported and assembled
// with the first place.
TEST_F(MeshUnionTest, ABodyWithAPivotColourTwiceIsReportedAndUsesTheFirst) {
    std::shared_ptr<const GlassModels::PartMeshes> meshes = GlassModels::Part("Model_RoundBody_01");
    // The change is made on a copy, so the shared shipped mesh stays as it is for other users.
    auto broken = Mesh::Create("broken body");
    broken->CopyFrom(*meshes->Base);
    std::vector<Color> colors = broken->Colors();
    // Searches for the first white vertex at a height of 0.01 or more, away from the bottom of the
    // body. The mesh must contain one, because the loop has no other end.
    size_t stray = 0;
    while (!GlassTest::IsWhite(colors[stray]) || broken->Vertices()[stray].y < 0.01f) ++stray;
    colors[stray] = Red;
    broken->SetColors(colors);
    // The lambda holds the mesh by shared pointer, so the mesh lives as long as the registered
    // template needs it.
    Templates::Register("Test_BrokenBody", [broken](GameObject& root) {
        root.AddComponent<MeshRenderer>(broken, Material::Find("Glass"));
        root.AddComponent<MeshMorphing>().m_MeshBase = broken;
    });
    std::shared_ptr<ConstructableObject> record = CloneOf(1);
    record->Parts[0]->Model.PrefabName = "Test_BrokenBody";
    MeshUnion* model = Model(record);
    ASSERT_NE(model, nullptr);
    // The model is already built, so the name can be freed before the checks.
    Templates::Unregister("Test_BrokenBody");

    bool reported = false;
    // Looks through every line, since the report need not be the only or the first one.
    for (const std::string& line : Errors) {
        reported =
            reported || line.find("Same pivot color in tourse Test_BrokenBody FIX THIS MODEL!!!") !=
                            std::string::npos;
    }
    EXPECT_TRUE(reported);
    // Vertices are listed from the bottom ring up, so the stray one comes before the top pole.
    const std::vector<Vector3> reds = GlassTest::WorldVerticesOf(*model->TorseMorphing(), Red);
    ASSERT_GE(reds.size(), 2u);
    const Vector3 first = reds.front();
    // The two red places must lie clearly apart. Otherwise the neck could match the first within
    // 1e-6 while really sitting on the other.
    ASSERT_GT(glm::distance(first, reds.back()), 0.01f);
    const std::vector<Vector3> neckJoint =
        GlassTest::WorldVerticesOf(*model->PartsMesh[0].MeshMorphingScript, Red);
    ASSERT_FALSE(neckJoint.empty());
    EXPECT_NEAR(glm::distance(neckJoint.front(), first), 0.f, 1e-6f);
}

}  // namespace
