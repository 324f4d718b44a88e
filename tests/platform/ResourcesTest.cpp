// Text resources: assets/<name>.json from the assets folder, fixed names only.
#include "platform/Resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/Storage.h"
#include "support/TempDirectory.h"

namespace {

// Checks text lookup by bare name inside one folder. Each fixture test points the shared assets
// directory at its own temporary folder before the body and resets it to "" afterwards, so a test
// writes a .json file there and asks for it by name. The last test stands outside the fixture and
// checks which folder applies once the setting is empty.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::SetAssetsDirectory(_dir.Path()); }
    void TearDown() override { Resources::SetAssetsDirectory(""); }
    TempDirectory _dir;
};

TEST_F(ResourcesTest, LoadsTheJsonFileOfTheName) {
    ASSERT_TRUE(Storage::WriteAllTextAtomic(_dir / "NetworkData.json", R"({"NP": []})"));
    ASSERT_TRUE(Storage::WriteAllTextAtomic(_dir / "data.json", "{}"));
    EXPECT_EQ(Resources::LoadText("NetworkData"), R"({"NP": []})");
    EXPECT_EQ(Resources::LoadText("data"), "{}");
}

TEST_F(ResourcesTest, MissingResourceNamesItAndTheFile) {
    std::string error;
    EXPECT_FALSE(Resources::LoadText("data", &error));
    EXPECT_NE(error.find("\"data\""), std::string::npos) << error;
    EXPECT_NE(error.find(_dir / "data.json"), std::string::npos) << error;
}

TEST_F(ResourcesTest, RefusesNamesThatLeaveTheFolder) {
    ASSERT_TRUE(Storage::WriteAllTextAtomic(_dir / "secret.json", "x"));
    for (const char* name : {"", "../secret", "sub/../secret", "/etc/passwd", "..", "a\\b"}) {
        std::string error;
        EXPECT_FALSE(Resources::LoadText(name, &error)) << name;
        // Asking for "refused" tells a rejected name apart from a file that merely does not exist.
        EXPECT_NE(error.find("refused"), std::string::npos) << name << ": " << error;
    }
}

TEST(Resources, DefaultFolderIsAssetsBesideTheBinary) {
    Resources::SetAssetsDirectory("");
    char exe[4096];
    // readlink writes no terminating zero, so the string is built from the returned length.
    const ssize_t length = ::readlink("/proc/self/exe", exe, sizeof exe - 1);
    ASSERT_GT(length, 0);
    std::string binary(exe, static_cast<std::size_t>(length));
    EXPECT_EQ(Resources::AssetsDirectory(), binary.substr(0, binary.rfind('/')) + "/assets");
}

}  // namespace
