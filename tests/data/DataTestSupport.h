// Shared pieces of the data layer's tests: a small content document, a fixture that gives each
// test its own data directory, assets and clock, and recorders of the events the data layer
// emits.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestContent.h"
#include "core/GEMP.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

#if __has_include("core/GameManager.h")
#include "core/GameManager.h"
#define GW_TEST_HAVE_GAME_MANAGER 1
#endif

namespace DataTest {

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Each test gets a fresh data directory and assets folder, a fixed clock, the generator as the
// random source, an empty bus and a hub that starts again from the test content.
class DataFixture : public ::testing::Test {
protected:
    static constexpr int64_t Now = 1'700'000'000;

    void SetUp() override {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/gw-data-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        _root = pattern;
        DataDir = _root + "/data";
        AssetsDir = _root + "/assets";
        std::filesystem::create_directories(DataDir);
        std::filesystem::create_directories(AssetsDir);
        WriteFile(AssetsDir + "/NetworkData.json", NetworkDefaults);
        Resources::SetAssetsDirectory(AssetsDir);
        ASSERT_TRUE(Storage::SetDataDirectory(DataDir));
        Clock::SetSource([this] { return ClockNow; });
        Random::SetIntSource(nullptr);
        GEMP::ClearAllEvents();
        UseContent(Content);
        const char* show = std::getenv("GW_TEST_LOG");
        const bool echo = show && *show == '1';
        PlatformLog::SetSink([this, echo](LogLevel level, std::string_view text) {
            LogLines.push_back({level, std::string(text)});
            if (echo)
                std::fprintf(stderr, "log: %.*s\n", static_cast<int>(text.size()), text.data());
        });
    }

    void TearDown() override {
        PlatformLog::SetSink(nullptr);
        DataManager::Reset();
        DataManager::SetContentTextForNextStart(std::nullopt);
        DataManager::SetRemoteConfigUrl("");
        GEMP::ClearAllEvents();
        Clock::SetSource(nullptr);
        Random::SetIntSource(nullptr);
#ifdef GW_TEST_HAVE_GAME_MANAGER
        GameManager::IsTutorial = false;
#endif
        std::error_code ignored;
        ::chmod(DataDir.c_str(), 0700);
        std::filesystem::remove_all(_root, ignored);
    }

    // The hub starts again, from `content`, at its next use.
    void UseContent(const std::string& content) {
        DataManager::Reset();
        DataManager::SetContentTextForNextStart(content);
    }

    // Starts the hub again over the files now in the data directory (a new launch).
    void Relaunch() {
        DataManager::Reset();
        ASSERT_TRUE(DataManager::Start());
    }

    // Puts the player in or out of the tutorial.
    static void SetTutorial(bool inTutorial) {
        PlayerPrefsDataObject& player = DataManager::PlayerData();
        player.TutorialLevel = inTutorial ? 0 : DataManager::BaseData().MaxTutorialLevel + 1;
#ifdef GW_TEST_HAVE_GAME_MANAGER
        GameManager::IsTutorial = inTutorial;
#endif
    }

    std::string DataFile(const std::string& name) const {
        return DataDir + "/" + name;
    }

    bool Logged(LogLevel level, const std::string& part) const {
        for (const auto& line : LogLines) {
            if (line.Level == level && line.Text.find(part) != std::string::npos) return true;
        }
        return false;
    }

    struct LogLine {
        LogLevel Level;
        std::string Text;
    };
    std::vector<LogLine> LogLines;
    std::string DataDir;
    std::string AssetsDir;
    int64_t ClockNow = Now;

private:
    std::string _root;
};

// Records every UpdateResource the ledger announces.
class ResourceRecorder : public IUpdateResource {
public:
    ResourceRecorder() { GEMP::AddAllInterfaceListeners(this); }
    ~ResourceRecorder() override { GEMP::RemoveAllInterfaceListeners(this); }

    void I_UpdateResource(const std::shared_ptr<UpdateResource_Message>& data) override {
        Seen.push_back(*data);
    }

    std::vector<UpdateResource_Message> Seen;
};

}  // namespace DataTest
