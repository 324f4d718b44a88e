// The glass part meshes and stands made in code, against what the content document names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "platform/Material.h"
#include "platform/Renderer.h"
#include "platform/Templates.h"
#include "tests/game/GlassTestSupport.h"

namespace {

using namespace GlassTest;

// Checks the generated glass meshes against the shipped catalogue and against plain geometry. A
// part comes as three shapes, Base, Gather and Rolled, that match vertex by vertex, so one list of
// colours and triangles serves them all and Blend can mix them by weight. Pivots are marked by
// vertex colour, and the tests work out from the catalogue which ones each model must carry.
// Signed volume then tells whether a surface faces outward and how far it has been blown. The last
// tests cover the stands and what copies of a part share.
const std::vector<Color> kPivots = {Red, Green, Blue, Yellow, Magenta};

// Gives the position in kPivots, so Blue is 2, and -1 for a colour that is not a pivot. The match
// is exact, with no tolerance.
int PivotIndex(const Color& c) {
    for (size_t i = 0; i < kPivots.size(); ++i) {
        if (kPivots[i] == c) return static_cast<int>(i);
    }
    return -1;
}

// Adds two weighted offsets to the base shape. Weights 0 and 1 give the rolled ideal, 1 and 0 the
// gather, and a negative w0 pushes past the ideal, away from the gather. With a coordinate of 2 in
// the base, 1 in the gather and 3 rolled, weights -0.5 and 1 give 2 + 0.5 + 1 = 3.5. The three
// meshes must have equal vertex counts.
std::vector<Vector3> Blend(const GlassModels::PartMeshes& m, float w0, float w1) {
    std::vector<Vector3> out(m.Base->Vertices().size());
    for (size_t i = 0; i < out.size(); ++i) {
        const Vector3 b = m.Base->Vertices()[i];
        out[i] = b + w0 * (m.Gather->Vertices()[i] - b) + w1 * (m.Rolled->Vertices()[i] - b);
    }
    return out;
}

// Signed volume enclosed by the triangles (positive when they face outward).
double Volume(const std::vector<Vector3>& p, const std::vector<int>& t) {
    double v = 0.0;
    // Each triangle forms a tetrahedron with the origin, and on a closed surface the signed parts
    // outside it cancel out. The corners (1,0,0), (0,1,0), (0,0,1) give a dot product of 1 and so
    // add 1/6; the reverse winding subtracts it.
    for (size_t i = 0; i < t.size(); i += 3)
        v += glm::dot(p[t[i]], glm::cross(p[t[i + 1]], p[t[i + 2]])) / 6.0;
    return v;
}

class GlassModelsTest : public GlassFixture {};

TEST_F(GlassModelsTest, EveryTemplateTheContentNamesIsRegistered) {
    const BaseDataObject& data = DataManager::BaseData();
    for (const ModelType& model : data.ModelsList)
        EXPECT_TRUE(Templates::Exists(model.PrefabName)) << model.PrefabName;
    for (const ShapeType& shape : data.ShapeTypesList)
        EXPECT_TRUE(Templates::Exists(shape.PrefabName)) << shape.PrefabName;
    for (const auto& stand : data.StandTypesList)
        EXPECT_TRUE(Templates::Exists(stand->PrefabName)) << stand->PrefabName;
    // These names are written out here because they are not taken from the three lists above.
    EXPECT_TRUE(Templates::Exists("ConstructableObject"));
    EXPECT_TRUE(Material::Exists("Glass"));
    EXPECT_TRUE(Material::Exists("Outline"));
}

// Each model carries exactly the pivots its use in the shipped objects needs (all five on a
// body), every pivot is one point in each of its three shapes, and a part's joint sits at its
// origin however blown it is.
TEST_F(GlassModelsTest, EveryModelCarriesItsPivotsExactlyAndStaysUnder2000Vertices) {
    const BaseDataObject& data = DataManager::BaseData();
    for (const ModelType& model : data.ModelsList) {
        SCOPED_TRACE(model.PrefabName);
        std::set<int> expected;
        // Stays empty for a model used just as a root, which is how the checks below tell a body
        // from a part that is attached.
        std::optional<Color> joint;
        for (const auto& object : data.ConstructableObjectsList) {
            for (const auto& part : object->Parts) {
                if (part->Id != model.Id) continue;
                if (part->IsRoot) {
                    for (int i = 0; i < 5; ++i) expected.insert(i);
                } else {
                    joint = part->PivotColor;
                    expected.insert(PivotIndex(part->PivotColor));
                    // A part joined at blue must carry yellow as well, so it meets the body at two
                    // points.
                    if (part->PivotColor == Blue) expected.insert(PivotIndex(Yellow));
                }
            }
        }
        ASSERT_FALSE(expected.empty()) << "no object uses this model";
        // PivotIndex gives -1 for a colour outside the five, so a -1 in the set points to a wrong
        // colour in the catalogue.
        ASSERT_FALSE(expected.count(-1)) << "an object names a pivot colour no body has";

        std::shared_ptr<const GlassModels::PartMeshes> meshes = GlassModels::Part(model.PrefabName);
        ASSERT_NE(meshes, nullptr);
        const int n = meshes->Base->VertexCount();
        EXPECT_LT(n, 2000);
        // The shapes are blended index by index, so their counts have to agree.
        EXPECT_EQ(meshes->Gather->VertexCount(), n);
        EXPECT_EQ(meshes->Rolled->VertexCount(), n);
        const std::vector<Color>& colors = meshes->Base->Colors();
        ASSERT_EQ(colors.size(), static_cast<size_t>(n));
        // Equal colours let the one array below find the pivots in any of the three meshes.
        EXPECT_EQ(meshes->Gather->Colors(), colors);
        EXPECT_EQ(meshes->Rolled->Colors(), colors);

        std::set<int> found;
        for (const Color& c : colors) {
            // White marks an ordinary vertex; alpha is not looked at.
            if (IsWhite(c)) continue;
            const int index = PivotIndex(c);
            ASSERT_GE(index, 0) << "a vertex colour that is neither white nor a pivot";
            found.insert(index);
        }
        // Comparing sets fails on a missing pivot as well as on an extra one.
        EXPECT_EQ(found, expected);

        for (const auto& mesh : {meshes->Base, meshes->Gather, meshes->Rolled}) {
            for (int pivot : found) {
                // Several vertices may carry the same pivot colour. The first one found sets the
                // point, and the others must equal it exactly.
                std::optional<Vector3> at;
                for (int i = 0; i < n; ++i) {
                    if (colors[i] != kPivots[pivot]) continue;
                    if (!at) at = mesh->Vertices()[i];
                    EXPECT_EQ(mesh->Vertices()[i], *at)
                        << mesh->Name() << " pivot " << pivot << " is not one point";
                }
                // An attached part has its own joint at the origin, while a body has its green
                // pivot there. Since this is checked on each shape, blowing does not move the
                // joint.
                const bool atOrigin = joint ? kPivots[pivot] == *joint : pivot == PivotIndex(Green);
                if (atOrigin)
                    EXPECT_EQ(*at, Vector3(0.f)) << mesh->Name() << " joint off the origin";
            }
        }
        if (!joint) {  // a body: red on top, blue above yellow on the right, magenta on the left
            // The first vertex of the colour is enough, as the loop above has checked that they
            // share one point. The zero vector is returned if no vertex has the colour.
            auto at = [&](const Color& c) {
                for (int i = 0; i < n; ++i) {
                    if (colors[i] == c) return meshes->Rolled->Vertices()[i];
                }
                return Vector3(0.f);
            };
            // Red must be at the very top of the ideal shape, not merely near it.
            EXPECT_NEAR(at(Red).y, meshes->Rolled->GetBounds().Max().y, 1e-6f);
            EXPECT_GT(at(Blue).x, 0.f);
            EXPECT_GT(at(Yellow).x, 0.f);
            EXPECT_GT(at(Blue).y, at(Yellow).y);
            EXPECT_LT(at(Magenta).x, 0.f);
            EXPECT_NEAR(at(Blue).z, 0.f, 1e-6f);
            EXPECT_NEAR(at(Magenta).z, 0.f, 1e-6f);
        }
    }
}

TEST_F(GlassModelsTest, SurfacesFaceOutwardWithNormalsTangentsAndTextureCoordinates) {
    for (const std::string& name : GlassModels::PartNames()) {
        SCOPED_TRACE(name);
        std::shared_ptr<const GlassModels::PartMeshes> meshes = GlassModels::Part(name);
        for (const auto& mesh : {meshes->Base, meshes->Gather, meshes->Rolled}) {
            const auto& p = mesh->Vertices();
            const auto& nrm = mesh->Normals();
            const auto& tan = mesh->Tangents();
            const auto& t = mesh->Triangles();
            ASSERT_EQ(nrm.size(), p.size());
            ASSERT_EQ(tan.size(), p.size());
            ASSERT_EQ(mesh->UV().size(), p.size());
            EXPECT_GT(Volume(p, t), 0.0) << mesh->Name();
            // Vertex normals agree with the faces around them (area-weighted).
            double agree = 0.0, total = 0.0;
            for (size_t i = 0; i < t.size(); i += 3) {
                // The length of this cross product is twice the area of the triangle; the factor
                // cancels in the ratio below.
                const Vector3 face = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
                const float area = glm::length(face);
                total += area;
                // A face agrees when the sum of its three vertex normals points to its own side.
                // With a total of 100, faces adding up to 0.5 may disagree, since 0.995 is above
                // 0.99.
                if (glm::dot(face, nrm[t[i]] + nrm[t[i + 1]] + nrm[t[i + 2]]) > 0.f) agree += area;
            }
            EXPECT_GT(agree / total, 0.99) << mesh->Name();
            for (size_t i = 0; i < p.size(); ++i) {
                ASSERT_NEAR(glm::length(nrm[i]), 1.f, 1e-4f);
                ASSERT_NEAR(glm::dot(Vector3(tan[i]), nrm[i]), 0.f, 1e-4f);
                const Vector2 uv = mesh->UV()[i];
                ASSERT_TRUE(uv.x >= 0.f && uv.x <= 1.f && uv.y >= 0.f && uv.y <= 1.f);
            }
        }
    }
}

// A fresh part is a small gather; blowing grows it through the ideal into an over-blown bulge,
// every step a proper closed surface; the unrolled surface is only slightly uneven.
TEST_F(GlassModelsTest, BlowingGrowsEachPartFromAGatherThroughTheIdealToABulge) {
    for (const std::string& name : GlassModels::PartNames()) {
        SCOPED_TRACE(name);
        std::shared_ptr<const GlassModels::PartMeshes> meshes = GlassModels::Part(name);
        const std::vector<int>& t = meshes->Rolled->Triangles();
        const double ideal = Volume(meshes->Rolled->Vertices(), t);
        double previous = 0.0;
        // Runs from the full gather to past the ideal. The order matters, because each volume is
        // compared with the one before it.
        for (float w0 : {1.f, 0.5f, 0.f, -0.5f}) {
            for (float w1 : {0.f, 1.f}) {
                const std::vector<Vector3> shape = Blend(*meshes, w0, w1);
                const double v = Volume(shape, t);
                EXPECT_GT(v, 0.0) << "w0 " << w0 << " w1 " << w1;
                // Growth is followed along the rolled shapes alone; the unrolled ones just need a
                // positive volume.
                if (w1 == 1.f) {
                    EXPECT_GT(v, previous) << "w0 " << w0;
                    previous = v;
                }
                if (name.find("Body") != std::string::npos) {
                    // Starts well above a part about 0.1 tall, so the vertices bring it down.
                    float lowest = 1.f;
                    for (const Vector3& q : shape) lowest = std::min(lowest, q.y);
                    EXPECT_GT(lowest, -0.001f) << "the body sinks into its stand at w0 " << w0;
                }
            }
        }
        // For an ideal volume of 100 the gather must stay below 20, and the bulge on the next line
        // must exceed 130.
        EXPECT_LT(Volume(meshes->Gather->Vertices(), t), 0.2 * ideal);
        EXPECT_GT(Volume(Blend(*meshes, -0.5f, 1.f), t), 1.3 * ideal);

        // The diagonal of the bounds, used as a scale so that the limits on unevenness suit small
        // and large parts alike.
        const float size = glm::length(meshes->Rolled->GetBounds().Size());
        float uneven = 0.f;
        for (int i = 0; i < meshes->Base->VertexCount(); ++i) {
            // Takes the largest distance between matching vertices. For a diagonal of 0.1 it has
            // to lie between 0.0001 and 0.005: visible, but slight.
            uneven = std::max(
                uneven, glm::distance(meshes->Base->Vertices()[i], meshes->Rolled->Vertices()[i]));
        }
        EXPECT_GT(uneven, 0.001f * size);
        EXPECT_LT(uneven, 0.05f * size);
        EXPECT_LT(size, 0.16f) << "a glass object is about 0.1 units tall";
    }
}

TEST_F(GlassModelsTest, StandsRestOnTheirOriginAtTheirDocumentedSize) {
    for (const std::string& name : GlassModels::StandNames()) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Templates::Exists(name));
        GameObject* stand = Templates::Instantiate(name);
        ASSERT_NE(stand, nullptr);
        const auto* renderer = stand->GetComponent<MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        const Bounds bounds = renderer->GetMesh()->GetBounds();
        // The underside is at y 0, so a stand placed at a point rests on it and does not sink in.
        EXPECT_NEAR(bounds.Min().y, 0.f, 1e-6f);
        EXPECT_GE(bounds.Size().y, 0.005f);
        // Slightly above 0.025, which leaves room for rounding in a stand of that height.
        EXPECT_LE(bounds.Size().y, 0.0251f);
        EXPECT_GE(bounds.Size().x, 0.06f);
        EXPECT_LE(bounds.Size().x, 0.1f);
        // Centred in x and z.
        EXPECT_NEAR(bounds.Center.x, 0.f, 1e-3f);
        EXPECT_NEAR(bounds.Center.z, 0.f, 1e-3f);
        EXPECT_GT(Volume(renderer->GetMesh()->Vertices(), renderer->GetMesh()->Triangles()), 0.0);
    }
}

TEST_F(GlassModelsTest, CopiesOfAPartShareItsMeshesAndShowTheIdealShape) {
    GameObject* a = Templates::Instantiate("Model_Neck_01");
    GameObject* b = Templates::Instantiate("Model_Neck_01");
    auto* ma = a->GetComponent<MeshMorphing>();
    auto* mb = b->GetComponent<MeshMorphing>();
    ASSERT_NE(ma, nullptr);
    ASSERT_NE(mb, nullptr);
    // These compare pointers: the source meshes are shared between copies, while each copy has a
    // morphed mesh of its own, so changing the shape of one leaves the other alone.
    EXPECT_EQ(ma->m_MeshBase, mb->m_MeshBase);
    EXPECT_EQ(ma->m_MorphTargets[0].MorphMesh, mb->m_MorphTargets[0].MorphMesh);
    EXPECT_EQ(ma->m_MorphTargets[1].MorphMesh, mb->m_MorphTargets[1].MorphMesh);
    EXPECT_NE(ma->m_MorphedMesh, mb->m_MorphedMesh);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->GetMesh(), ma->m_MorphedMesh);
    EXPECT_EQ(a->GetComponent<MeshRenderer>()->SharedMaterial(), Material::Find("Glass"));
    // Read with no frame run, so a new copy already has to show the rolled shape.
    const std::vector<Vector3> shown = ma->GetUpdatedVerticies();
    const std::vector<Vector3>& rolled = ma->m_MorphTargets[1].MorphMesh->Vertices();
    ASSERT_EQ(shown.size(), rolled.size());
    for (size_t i = 0; i < shown.size(); ++i)
        ASSERT_NEAR(glm::distance(shown[i], rolled[i]), 0.f, 1e-6f);
}

}  // namespace
