// Shared pieces of the glass model tests: a fixture with the shipped catalogue, the glass
// templates and a World of its own, and helpers that read a glass model's pivots.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "content/GlassModels.h"
#include "content/PatternTextures.h"
#include "core/GEMP.h"
#include "core/GameManager.h"
#include "data/DataManager.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "production/MeshMorphing.h"
#include "production/MeshUnion.h"
#include "support/GameStatics.h"

namespace GlassTest {

inline constexpr float Frame = 1.f / 30.f;
inline const Color Red{1.f, 0.f, 0.f, 1.f};
inline const Color Green{0.f, 1.f, 0.f, 1.f};
inline const Color Blue{0.f, 0.f, 1.f, 1.f};
inline const Color Yellow{1.f, 1.f, 0.f, 1.f};
inline const Color Magenta{1.f, 0.f, 1.f, 1.f};

inline bool IsWhite(const Color& c) {
    return c.r == 1.f && c.g == 1.f && c.b == 1.f;
}

// World positions of the vertices of `color` on the object that `morphing` sits on.
inline std::vector<Vector3> WorldVerticesOf(const MeshMorphing& morphing, const Color& color) {
    std::vector<Vector3> out;
    const std::vector<Vector3> vertices = morphing.GetUpdatedVerticies();
    const std::vector<Color>& colors = morphing.GetUpdatedVerticiesColors();
    for (size_t i = 0; i < vertices.size() && i < colors.size(); ++i) {
        if (colors[i] == color) out.push_back(morphing.transform().TransformPoint(vertices[i]));
    }
    return out;
}

// Each test: the shipped catalogue (assets/ of the source tree) over a fresh data directory,
// every glass template, an empty bus and its own World.
class GlassFixture : public ::testing::Test {
protected:
    void SetUp() override {
        const char* source = std::getenv("GW_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "CTest sets GW_SOURCE_DIR to the source tree";
        std::string pattern = std::filesystem::temp_directory_path().string() + "/gw-glass-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        Resources::SetAssetsDirectory(std::string(source) + "/assets");
        ASSERT_TRUE(Storage::SetDataDirectory(_root));
        GameStatics::Reset();
        PatternTextures::RegisterAll();
        GlassModels::RegisterAll();
        ASSERT_TRUE(DataManager::Start());
        PlatformLog::SetSink([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error) Errors.emplace_back(text);
        });
        _world = std::make_unique<World>();
    }

    void TearDown() override {
        _world.reset();
        GameStatics::Reset();
        PlatformLog::SetSink(nullptr);
        Resources::SetAssetsDirectory("");
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    World& GetWorld() { return *_world; }
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) _world->Tick(Frame);
    }

    // A clone of catalogue object `id` (what every screen and the production line work on).
    static std::shared_ptr<ConstructableObject> CloneOf(int id) {
        const std::shared_ptr<ConstructableObject>* found =
            DataManager::BaseData().ConstructableObjects.Find(id);
        return found ? (*found)->Clone() : nullptr;
    }

    // The model of a record, built the way the game builds it (the record's CreateModel).
    MeshUnion* Model(const std::shared_ptr<ConstructableObject>& record) {
        GameObject* model = record ? record->CreateModel() : nullptr;
        return model ? model->GetComponent<MeshUnion>() : nullptr;
    }

    // Every vertex of every pivot colour of each further part lies on the body's pivot of that
    // colour (world space).
    static void ExpectPartsOnPivots(const MeshUnion& model, float tolerance = 1e-6f) {
        const MeshMorphing* torse = model.TorseMorphing();
        ASSERT_NE(torse, nullptr);
        for (size_t k = 0; k < model.PartsMesh.size(); ++k) {
            const MeshMorphing* part = model.PartsMesh[k].MeshMorphingScript;
            int snapped = 0;
            for (const Color& color : {Red, Green, Blue, Yellow, Magenta}) {
                const std::vector<Vector3> body = WorldVerticesOf(*torse, color);
                if (body.empty()) continue;
                for (const Vector3& p : WorldVerticesOf(*part, color)) {
                    EXPECT_NEAR(glm::distance(p, body.front()), 0.f, tolerance)
                        << part->gameObject().Name() << " vertex off its pivot";
                    ++snapped;
                }
            }
            EXPECT_GT(snapped, 0) << part->gameObject().Name() << " has no joint on the body";
        }
    }

    std::vector<std::string> Errors;

private:
    std::string _root;
    std::unique_ptr<World> _world;
};

}  // namespace GlassTest
