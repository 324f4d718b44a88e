// Meshes (streams, triangles, bounds and normals) and textures made in code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include <vector>

#include "platform/Mesh.h"
#include "platform/Texture.h"

namespace {

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Two faces meeting at a right angle along the edge 0-1, seen from -z and from +x:
// face A lies in the plane z = 0 (front towards -z), face B in the plane x = 1 (front +x).
std::shared_ptr<Mesh> Hinge() {
    auto mesh = Mesh::Create("Hinge");
    // Vertices 0 and 1 are the shared edge, 2 belongs to face A and 3 to face B. Vertex 4 is used
    // by no face, which lets the tests check how bounds and normals treat a loose vertex.
    mesh->SetVertices({{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1, 0, 1}, {5, 5, 5}});
    mesh->SetTriangles({2, 1, 0, 0, 1, 3});
    return mesh;
}

}  // namespace

TEST(Mesh, RecalculatedBoundsEncloseEveryVertex) {
    auto mesh = Mesh::Create();
    mesh->SetVertices({{-1, 2, 3}, {4, -2, 0}, {0, 0, -5}});
    mesh->RecalculateBounds();
    ExpectNear(mesh->GetBounds().Min(), {-1, -2, -5});
    ExpectNear(mesh->GetBounds().Max(), {4, 2, 3});

    mesh->Clear();
    // With no vertices the bounds must collapse to zero size rather than keep the old box or the
    // start values of a min/max search.
    mesh->RecalculateBounds();
    ExpectNear(mesh->GetBounds().Size(), {0, 0, 0});
}

TEST(Mesh, SettingTrianglesRecalculatesBoundsButWritingVerticesDoesNot) {
    auto mesh = Hinge();
    // The 5s come from the loose vertex 4: bounds are taken over the vertices, not over the
    // corners that triangles use.
    ExpectNear(mesh->GetBounds().Max(), {5, 5, 5});
    // A write through the mutable stream leaves the bounds stale until RecalculateBounds is
    // called. Afterwards x reaches 9 through the moved vertex, while y and z fall back to 1.
    mesh->MutableVertices()[4] = {9, 0, 0};
    ExpectNear(mesh->GetBounds().Max(), {5, 5, 5});
    mesh->RecalculateBounds();
    ExpectNear(mesh->GetBounds().Max(), {9, 1, 1});
}

TEST(Mesh, RecalculatedNormalsFaceTheClockwiseSideAndAverageSharedVertices) {
    auto mesh = Hinge();
    mesh->RecalculateNormals();
    const std::vector<Vector3>& n = mesh->Normals();
    ASSERT_EQ(n.size(), 5u);
    ExpectNear(n[2], {0, 0, -1});  // face A only
    ExpectNear(n[3], {1, 0, 0});   // face B only
    // On the shared edge: both faces have the same area, so the average is halfway.
    const float h = 0.70710677f;
    ExpectNear(n[0], {h, 0, -h});
    ExpectNear(n[1], {h, 0, -h});
    ExpectNear(n[4], {0, 1, 0});  // used by no face
}

TEST(Mesh, LargerFacesWeighMoreInSmoothNormals) {
    auto mesh = Mesh::Create();
    // Face A (z = 0 plane) is four times the area of face B (x = 0 plane); they share vertex 0.
    mesh->SetVertices({{0, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    mesh->SetTriangles({0, 1, 2, 0, 3, 4});
    mesh->RecalculateNormals();
    const Vector3 a(0, 0, 1);  // cross((0,2,0), (-2,0,0)) direction
    const Vector3 b(1, 0, 0);  // cross((0,1,0), (0,0,1)) direction
    ExpectNear(mesh->Normals()[0], glm::normalize(a * 4.f + b));
}

TEST(Mesh, EveryChangeRaisesTheVersion) {
    auto mesh = Hinge();
    uint64_t last = mesh->Version();
    // Moves the mark forward after each check, so every call has to raise the version itself and
    // cannot pass on an earlier increase.
    auto expectRaised = [&](const char* what) {
        EXPECT_GT(mesh->Version(), last) << what;
        last = mesh->Version();
    };
    std::vector<Vector3> positions(5, Vector3(0.f));
    mesh->SetVertices(positions);
    expectRaised("SetVertices copy");
    mesh->SetNormals(std::vector<Vector3>(5, Vector3(0, 1, 0)));
    expectRaised("SetNormals move");
    mesh->SetTangents(std::vector<Vector4>(5, Vector4(1, 0, 0, 1)));
    expectRaised("SetTangents");
    mesh->SetUV(std::vector<Vector2>(5));
    expectRaised("SetUV");
    mesh->SetUV2(std::vector<Vector2>(5));
    expectRaised("SetUV2");
    mesh->SetColors(std::vector<Color>(5, Colors::Red));
    expectRaised("SetColors");
    // Asking for the mutable stream raises the version even if nothing is written, since the mesh
    // cannot see later writes through the reference.
    mesh->MutableColors();
    expectRaised("MutableColors");
    mesh->MarkChanged();
    expectRaised("MarkChanged");
    mesh->RecalculateNormals();
    expectRaised("RecalculateNormals");
    mesh->SetBounds(Bounds{});
    expectRaised("SetBounds");
}

TEST(Mesh, VertexWritesReuseTheMeshStorage) {
    auto mesh = Mesh::Create();
    std::vector<Vector3> first(2000, Vector3(1.f));
    // The address is taken before the move. A moved std::vector hands over its buffer, so finding
    // the same address in the mesh proves that no copy was made.
    const Vector3* buffer = first.data();
    mesh->SetVertices(std::move(first));
    EXPECT_EQ(mesh->Vertices().data(), buffer) << "a moved vector is taken over, not copied";

    // A const source cannot be moved from, which forces the copying path. With the same size the
    // old storage is large enough, so a mesh rewritten each frame needs no new allocation.
    const std::vector<Vector3> morphed(2000, Vector3(2.f));
    mesh->SetVertices(morphed);
    EXPECT_EQ(mesh->Vertices().data(), buffer) << "a same-sized copy reuses the storage";
    EXPECT_EQ(mesh->Vertices()[1999], Vector3(2.f));
}

TEST(Mesh, RefusesMalformedTriangleListsAndKeepsTheOldOne) {
    auto mesh = Hinge();
    // Two indices are not a whole triangle, and -2 is below the first vertex. Either way the call
    // returns false and the six old indices stay, hence a count of 2.
    EXPECT_FALSE(mesh->SetTriangles({0, 1}));
    EXPECT_FALSE(mesh->SetTriangles({0, 1, -2}));
    EXPECT_EQ(mesh->TriangleCount(), 2);
    EXPECT_TRUE(mesh->TrianglesValid());
}

TEST(Mesh, TrianglesPastShrunkVerticesAreSkippedSafely) {
    auto mesh = Hinge();
    // The triangle list is not trimmed when the vertices shrink. Indices 2 and 3 now point past
    // the end, and each triangle uses one of them, so both are skipped and both normals take the
    // fallback (0, 1, 0).
    mesh->SetVertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_FALSE(mesh->TrianglesValid());
    mesh->RecalculateNormals();  // must not read past the two vertices
    ASSERT_EQ(mesh->Normals().size(), 2u);
    ExpectNear(mesh->Normals()[0], {0, 1, 0});
}

TEST(Mesh, CopyFromTakesEveryStreamButKeepsNameAndDynamicFlag) {
    auto source = Hinge();
    source->SetColors(std::vector<Color>(5, Colors::Blue));
    source->SetUV(std::vector<Vector2>(5, Vector2(0.5f)));
    source->RecalculateNormals();
    auto copy = Mesh::Create("Morphed Mesh");
    // The flag is set before the copy, and the source is not dynamic, so a CopyFrom that took it
    // over would be noticed.
    copy->MarkDynamic();
    copy->CopyFrom(*source);
    EXPECT_EQ(copy->Name(), "Morphed Mesh");
    EXPECT_TRUE(copy->IsDynamic());
    EXPECT_EQ(copy->Vertices(), source->Vertices());
    EXPECT_EQ(copy->Triangles(), source->Triangles());
    EXPECT_EQ(copy->Normals(), source->Normals());
    EXPECT_EQ(copy->Colors(), source->Colors());
    EXPECT_EQ(copy->UV(), source->UV());
    ExpectNear(copy->GetBounds().Center, source->GetBounds().Center);
}

// A copy shares the streams until one side writes, and a write never reaches the other side:
// through a setter, a Mutable* stream, a normal recalculation, or a clear.
TEST(Mesh, ACopyAndItsSourceNeverSeeEachOthersWrites) {
    struct Write {
        const char* what;
        std::function<void(Mesh&)> write;
    };
    const std::vector<Write> writes = {
        {"SetVertices", [](Mesh& m) { m.SetVertices(std::vector<Vector3>(5, Vector3(7.f))); }},
        {"MutableVertices", [](Mesh& m) { m.MutableVertices()[0] = Vector3(7.f); }},
        {"MutableColors", [](Mesh& m) { m.MutableColors()[2] = Colors::Red; }},
        {"SetUV span",
         [](Mesh& m) {
             // The vector is a named local because a span does not own its data; it has to stay
             // alive through the call.
             const std::vector<Vector2> uv(5, Vector2(0.25f));
             m.SetUV(std::span<const Vector2>(uv));
         }},
        {"RecalculateNormals",
         [](Mesh& m) {
             // The source already has recalculated normals, so recalculating unchanged vertices
             // would give the same values and hide a leak. Moving a vertex first makes the result
             // differ.
             m.MutableVertices()[1] = Vector3(0.f, 0.f, 5.f);
             m.RecalculateNormals();
         }},
        {"Clear", [](Mesh& m) { m.Clear(); }},
        {"SwapVertices",
         [](Mesh& m) {
             std::vector<Vector3> moved(5, Vector3(3.f));
             m.SwapVertices(moved);
         }},
        {"SwapNormals",
         [](Mesh& m) {
             std::vector<Vector3> turned(5, Vector3(1.f, 0.f, 0.f));
             m.SwapNormals(turned);
         }},
    };
    for (const Write& w : writes) {
        // Sharing works in both directions, so each write is tried once on the copy and once on
        // the source.
        for (const bool writeTheCopy : {true, false}) {
            SCOPED_TRACE(std::string(w.what) + (writeTheCopy ? " on the copy" : " on the source"));
            auto source = Hinge();
            source->SetColors(std::vector<Color>(5, Colors::Blue));
            source->SetUV(std::vector<Vector2>(5, Vector2(0.5f)));
            source->RecalculateNormals();
            auto copy = Mesh::Create();
            copy->CopyFrom(*source);
            Mesh& written = writeTheCopy ? *copy : *source;
            Mesh& other = writeTheCopy ? *source : *copy;
            // Plain auto drops the reference and takes real copies. With auto& the checks below
            // would compare each stream with itself and pass whatever the write did.
            const auto vertices = other.Vertices();
            const auto normals = other.Normals();
            const auto colors = other.Colors();
            const auto uv = other.UV();
            const auto triangles = other.Triangles();
            // The version must hold still as well, or code that watches it would treat the
            // untouched mesh as changed.
            const uint64_t version = other.Version();

            w.write(written);
            EXPECT_EQ(other.Vertices(), vertices);
            EXPECT_EQ(other.Normals(), normals);
            EXPECT_EQ(other.Colors(), colors);
            EXPECT_EQ(other.UV(), uv);
            EXPECT_EQ(other.Triangles(), triangles);
            EXPECT_EQ(other.Version(), version);
        }
    }
}

TEST(Texture, KeepsPixelsBottomRowFirst) {
    // 2 × 2: lower-left red, lower-right green, upper-left blue, upper-right white.
    auto texture = Texture::Create(
        "Quad", 2, 2,
        std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    // A pixel starts at byte (y * width + x) * 4. For (0, 1) that is byte 8, where the blue one
    // begins. The coordinates (7, -3) clamp to (1, 0), which is green.
    EXPECT_EQ(texture->GetPixel(0, 0), Colors::Red);
    EXPECT_EQ(texture->GetPixel(1, 0), Colors::Green);
    EXPECT_EQ(texture->GetPixel(0, 1), Colors::Blue);
    EXPECT_EQ(texture->GetPixel(7, -3), Colors::Green) << "outside coordinates clamp to the edge";
}

TEST(Texture, ABadPixelBufferGivesAWhiteTextureOfTheAskedSize) {
    // A 3 × 2 texture needs 24 bytes and is given 5. The size is kept and the contents replaced
    // with white, so callers still get a usable texture.
    auto texture = Texture::Create("Broken", 3, 2, std::vector<uint8_t>(5, 0));
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    ASSERT_EQ(texture->Pixels().size(), 24u);
    EXPECT_EQ(texture->GetPixel(2, 1), Colors::White);

    // A zero width leaves a single pixel: the buffer holds 4 bytes, one RGBA pixel, so the height
    // of 4 is not kept either.
    auto empty = Texture::Create("Empty", 0, 4, Colors::Red);
    EXPECT_EQ(empty->Width(), 1);
    EXPECT_EQ(empty->Pixels().size(), 4u);
}

TEST(Texture, PixelChangesRaiseTheVersionAndWrongSizesAreIgnored) {
    auto texture = Texture::Create("Pattern", 2, 2, Colors::Black);
    const uint64_t before = texture->Version();
    texture->SetPixel(1, 1, Colors::Yellow);
    EXPECT_GT(texture->Version(), before);
    // Channels are stored as bytes, so 0.92 comes back as 235/255, about 0.9216. The tolerance is
    // half a byte step, the largest error that rounding can cause.
    EXPECT_NEAR(texture->GetPixel(1, 1).g, 0.92f, 0.5f / 255.f);

    const uint64_t afterPixel = texture->Version();
    // Three bytes cannot fill the 16 of a 2 × 2 texture. The call leaves both the pixels and the
    // version alone, so no change is reported.
    texture->SetPixels(std::vector<uint8_t>(3, 0));
    EXPECT_EQ(texture->Version(), afterPixel);
    EXPECT_EQ(texture->GetPixel(0, 0), Colors::Black);
}

TEST(Texture, IsFoundByItsRegisteredName) {
    auto texture = Texture::Create("Stripes", 1, 1, Colors::Red);
    // The lookup uses the path given here, not the texture's own name "Stripes".
    Texture::Register("Patterns/Stripes", texture);
    EXPECT_EQ(Texture::Find("Patterns/Stripes"), texture);
    EXPECT_TRUE(Texture::Exists("Patterns/Stripes"));
    // The registry is static, so the entry would otherwise remain for later tests in the process.
    Texture::Unregister("Patterns/Stripes");
    EXPECT_EQ(Texture::Find("Patterns/Stripes"), nullptr);
}

TEST(Texture, ADeferredTextureDrawsItsPixelsOnceWhenFirstRead) {
    int drawn = 0;
    // The function is kept and runs when pixels are first asked for; the size is passed separately
    // so that it is known before then. It must return width * height * 4 bytes, here 8.
    auto texture = Texture::Deferred("Later", 2, 1, [&] {
        ++drawn;
        return std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8};
    });
    EXPECT_EQ(texture->Width(), 2);
    EXPECT_EQ(texture->Height(), 1);
    EXPECT_FALSE(texture->IsPrepared());
    EXPECT_EQ(drawn, 0) << "its size needs no pixels";
    EXPECT_EQ(texture->Pixels(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Pixel (1, 0) starts at byte 4, whose value is 5. This second read must use the stored
    // pixels, so the count below stays at 1.
    EXPECT_EQ(texture->GetPixel(1, 0).r, 5.f / 255.f);
    EXPECT_EQ(drawn, 1);

    // Pixels of the wrong size leave the texture white, as the constructor does.
    auto wrong = Texture::Deferred("Wrong", 1, 1, [] { return std::vector<uint8_t>{1, 2}; });
    EXPECT_EQ(wrong->Pixels(), (std::vector<uint8_t>{255, 255, 255, 255}));
}

// A worker may draw a deferred texture while the renderer reads it: the pixels are made once,
// and every reader sees them whole.
TEST(Texture, ADeferredTextureReadByManyThreadsIsDrawnOnce) {
    std::atomic<int> drawn{0};
    auto texture = Texture::Deferred("Busy", 64, 64, [&] {
        ++drawn;
        // The delay keeps the first draw running long enough for the other threads to arrive in
        // the middle of it.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<uint8_t>(64 * 64 * 4, 7);
    });
    std::vector<std::thread> readers;
    std::atomic<int> whole{0};
    for (int i = 0; i < 8; ++i) {
        readers.emplace_back([&, i] {
            // Even threads go through Prepare and odd ones straight to Pixels, so both ways of
            // starting the draw compete with each other.
            if (i % 2 == 0) texture->Prepare();
            const std::vector<uint8_t>& pixels = texture->Pixels();
            // Checking the size and both ends catches a reader that is handed the buffer before it
            // is filled.
            if (pixels.size() == 64u * 64u * 4u && pixels.front() == 7 && pixels.back() == 7)
                ++whole;
        });
    }
    // The threads use this function's locals by reference, so they must all have ended before the
    // counters are compared and the locals go out of scope.
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(whole, 8);
    EXPECT_TRUE(texture->IsPrepared());
}
