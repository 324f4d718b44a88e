// gw_save_writer --data-dir DIR: starts the data hub over DIR with the tests' content, gives the
// new player some progress and saves, so the save's format can be checked by outside tools
// (tests/save_crosscheck.cmake). Prints nothing; exit 0 when pp.dat was written.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "../data/TestContent.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

int main(int argc, char** argv) {
    std::string directory;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0) directory = argv[i + 1];
    }
    if (directory.empty()) return 2;
    PlatformLog::SetQuiet(true);
    if (!Storage::SetDataDirectory(directory)) return 1;

    const std::string assets = directory + "/assets";
    std::filesystem::create_directories(assets);
    std::ofstream(assets + "/NetworkData.json") << DataTest::NetworkDefaults;
    Resources::SetAssetsDirectory(assets);
    DataManager::SetContentTextForNextStart(std::string(DataTest::Content));
    if (!DataManager::Start()) return 1;

    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.CurrentLevel = 12;
    player.ExitTime = 1700000000;
    ResourceManager::AddResourceByType(ResourceType::MONEY, 77, false);
    auto made = DataManager::BaseData().ConstructableObjects.Find(1)->get()->Clone();
    made->Parts[1]->Size = -0.25f;
    made->SaveModelToCollection();
    return DataManager::SavePlayerPrefs() ? 0 : 1;
}
