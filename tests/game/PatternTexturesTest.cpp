// The pattern textures made in code: one for every pattern of the content document, each a
// mask that wraps around a glass body without a seam.
#include <gtest/gtest.h>

#include <thread>

#include <chrono>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "content/PatternTextures.h"
#include "platform/Texture.h"

namespace {

// Pixels are stored row by row, four bytes each with alpha last, so x = 2, y = 1 reads byte (Size
// + 2) * 4 + 3. Both coordinates must be within 0 to Size - 1, as nothing here checks them.
uint8_t Alpha(const std::vector<uint8_t>& pixels, int x, int y) {
    return pixels[(static_cast<size_t>(y) * PatternTextures::Size + x) * 4 + 3];
}

}  // namespace

TEST(PatternTextures, MakesEveryPatternTheContentDocumentNames) {
    const char* source = std::getenv("GW_SOURCE_DIR");
    // Stops the test here when the variable is unset, because building a std::string from a null
    // pointer is undefined.
    ASSERT_TRUE(source) << "CTest sets GW_SOURCE_DIR";
    std::ifstream file(std::string(source) + "/assets/data.json");
    ASSERT_TRUE(file) << "assets/data.json";
    std::stringstream text;
    text << file.rdbuf();
    const nlohmann::json data = nlohmann::json::parse(text.str());
    const std::vector<std::string_view> names = PatternTextures::Names();
    ASSERT_TRUE(data.contains("PatternTypesList"));
    for (const auto& pattern : data["PatternTypesList"]) {
        const std::string name = pattern.value("PatternName", "");
        // The check runs one way: a name in the document without a texture fails, while an extra
        // texture is accepted.
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "no texture for " << name;
    }
}

TEST(PatternTextures, AreWhiteMasksThatWrapAroundWithoutASeam) {
    for (std::string_view name : PatternTextures::Names()) {
        SCOPED_TRACE(std::string(name));
        const std::vector<uint8_t> pixels = PatternTextures::Draw(name);
        ASSERT_EQ(pixels.size(),
                  static_cast<size_t>(PatternTextures::Size) * PatternTextures::Size * 4);
        int covered = 0, clear = 0;
        for (size_t i = 0; i < pixels.size(); i += 4) {
            ASSERT_EQ(pixels[i], 255);
            // Each comparison adds 0 or 1. Alpha from 50 to 200, such as a soft edge, counts as
            // neither covered nor clear.
            covered += pixels[i + 3] > 200;
            clear += pixels[i + 3] < 50;
        }
        if (name == "Pattern_Plain") {
            EXPECT_EQ(covered, 0) << "the plain pattern covers nothing";
            continue;
        }
        const int total = PatternTextures::Size * PatternTextures::Size;
        // A twentieth is 5% of the pixels, required of both the covered and the clear part.
        EXPECT_GT(covered, total / 20) << "enough of the pattern to see";
        EXPECT_GT(clear, total / 20) << "and enough glass between it";
        // The last column runs on into the first as the texture repeats around the body: the
        // step across the seam is no bigger than the steps between neighbouring columns inside.
        const auto step = [&](int a, int b) {
            // Adds up the alpha differences between two columns, row by row. The bytes are
            // promoted to int before subtracting, so a negative difference is handled properly by
            // abs.
            double sum = 0.0;
            for (int y = 0; y < PatternTextures::Size; ++y)
                sum += std::abs(Alpha(pixels, a, y) - Alpha(pixels, b, y));
            return sum;
        };
        const int last = PatternTextures::Size - 1;
        const double seam = step(last, 0);
        double inner = 0.0;
        for (int x = 0; x < last; ++x) inner = std::max(inner, step(x, x + 1));
        // Allows a quarter more than the largest inner step, plus an average of one alpha level
        // per row. The added Size matters for purely horizontal bands, where inner is 0 and the
        // first term allows nothing.
        EXPECT_LE(seam, inner * 1.25 + PatternTextures::Size);
    }
}

TEST(PatternTextures, RegistersEveryTextureByItsName) {
    PatternTextures::RegisterAll();
    for (std::string_view name : PatternTextures::Names()) {
        const auto texture = Texture::Find(name);
        ASSERT_TRUE(texture) << name;
        EXPECT_EQ(texture->Width(), PatternTextures::Size);
        EXPECT_EQ(texture->Wrap, Texture::WrapMode::Repeat);
        // Asked before Pixels is called, so the comparison that follows also shows that an undrawn
        // texture yields its pixels on demand.
        EXPECT_FALSE(texture->IsPrepared()) << "drawn only when first shown";
        EXPECT_EQ(texture->Pixels(), PatternTextures::Draw(name)) << name;
    }
    // An unknown name gives an empty result, not a blank image of full size.
    EXPECT_TRUE(PatternTextures::Draw("no such pattern").empty());
}

// A run that draws has the patterns made by a worker ahead of their first showing, with the
// same pixels.
TEST(PatternTextures, TheBackgroundWorkerMakesEveryPatternWithTheSamePixels) {
    PatternTextures::RegisterAll();
    PatternTextures::PrepareInBackground();
    // One 30 second limit is shared by all the patterns, not granted to each. The steady clock
    // keeps it unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    for (std::string_view name : PatternTextures::Names()) {
        const auto texture = Texture::Find(name);
        ASSERT_TRUE(texture) << name;
        // Only polls the state and leaves Pixels alone until the wait is over, since reading them
        // earlier could draw the pattern on this thread and hide a worker that did nothing.
        while (!texture->IsPrepared() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_TRUE(texture->IsPrepared()) << name << " made by the worker";
        EXPECT_EQ(texture->Pixels(), PatternTextures::Draw(name)) << name;
    }
}
