// The save and settings files: the exact format of pp.dat, a full round trip, damaged saves and
// their recovery, failed writes, and gs.dat.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <BuildSettings.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "DataTestSupport.h"
#include "data/AES.h"
#include "data/DataManager.h"
#include "data/ResourceManager.h"
#include "platform/Crypto.h"

namespace {

using DataTest::DataFixture;
using DataTest::ReadFile;
using DataTest::WriteFile;

// The saved keys of the player record, in the order the save holds them.
const std::vector<std::string> SavedKeys = {"TutorialLevel",
                                            "TutorialStage",
                                            "CurrentLevel",
                                            "LastProductionObject",
                                            "CurrentProductionObject",
                                            "NotificationOnShelfWasShown",
                                            "Resources",
                                            "CollectionList",
                                            "AuctionConstructableObjectsList",
                                            "AuctionModelsDataList",
                                            "BoughtShelfIds",
                                            "ExitTime",
                                            "OwnedColors",
                                            "OwnedStand",
                                            "OwnedShapes",
                                            "OwnedPatterns",
                                            "UpgradeLevels",
                                            "CurrentStarCount",
                                            "OfflinePeriodCount"};

// Decrypts a save with the cipher primitives and a key derived here, not through AES.
std::vector<uint8_t> DecryptWithoutStripping(const std::string& base64) {
    // Deriving the key here with 1000 rounds and 16 bytes pins the file format: a change made to
    // both directions of AES would still fail the test that uses this.
    Crypto::Bytes key;
    EXPECT_TRUE(Crypto::Pbkdf2HmacSha1(BuildSettings::SavePassPhrase, BuildSettings::SaltKey, 1000,
                                       16, key));
    auto cipher = Crypto::Base64Decode(base64);
    EXPECT_TRUE(cipher.has_value());
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // bad base64 ends here with an empty result.
    if (!cipher) return {};
    auto plain = Crypto::DecryptAes128Cbc(*cipher, key, Crypto::BytesOf(BuildSettings::VIKey));
    EXPECT_TRUE(plain.has_value());
    return plain ? *plain : std::vector<uint8_t>{};
}

// Needs ordered_json: a plain nlohmann::json sorts its keys and would hide the order of the file.
std::vector<std::string> KeysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
}

// Lets writes beyond `bytes` fail (as a full disk does), whoever runs the test.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &_old);
        // By default SIGXFSZ ends the process; once it is ignored, a write past the limit returns
        // an error instead.
        _oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = _old;
        // Only the soft limit drops, so the old value can be restored without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back up before the old signal handler is put back, so there is no moment when
    // a large write could kill the process. Both settings belong to the whole process, not just to
    // this test.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &_old);
        std::signal(SIGXFSZ, _oldHandler);
    }

private:
    rlimit _old{};
    void (*_oldHandler)(int) = SIG_DFL;
};

// Adds nothing to the base, so that a test can plant files on disk before it calls
// DataManager::Start itself.
class SaveStorage : public DataFixture {};

TEST_F(SaveStorage, FirstStartWritesANewPlayersSaveAndDefaultSettings) {
    ASSERT_TRUE(DataManager::Start());
    // Nothing is wrong on a first start: one line says a new player begins, no warnings.
    EXPECT_TRUE(Logged(LogLevel::Info, "New player"));
    for (const char* file : {"pp.dat", "gs.dat", "settings", "save"})
        EXPECT_FALSE(Logged(LogLevel::Warning, file)) << file;
    EXPECT_TRUE(Storage::Exists(DataFile("pp.dat")));
    EXPECT_FALSE(Storage::Exists(DataFile("pp.dat.bak")));  // nothing to back up yet
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 300);
    // Compared byte for byte: four-space indentation and no newline at the end.
    EXPECT_EQ(ReadFile(DataFile("gs.dat")),
              "{\n    \"EnableMusic\": true,\n    \"EnableSounds\": true,\n    "
              "\"EnableVibration\": true\n}");
    EXPECT_TRUE(DataManager::GameSettings().EnableMusic);
    EXPECT_TRUE(DataManager::GameSettings().EnableSounds);
}

TEST_F(SaveStorage, SaveIsBase64OfZeroPaddedAesOfTheIndentedRecord) {
    ASSERT_TRUE(DataManager::Start());
    const std::string file = ReadFile(DataFile("pp.dat"));
    EXPECT_EQ(file.find_first_of("\r\n"), std::string::npos) << "one line";
    EXPECT_EQ(file.size() % 4, 0u);

    const std::vector<uint8_t> plain = DecryptWithoutStripping(file);
    const std::string json = DataManager::PlayerPrefsJson();
    ASSERT_EQ(plain.size() % 16, 0u);
    ASSERT_GE(plain.size(), json.size());
    EXPECT_LT(plain.size() - json.size(), 16u) << "at most 15 padding bytes";
    EXPECT_EQ(std::string(plain.begin(), plain.begin() + json.size()), json);
    // The padding is zeros, with no length byte, so the reader must strip it by value.
    for (std::size_t i = json.size(); i < plain.size(); ++i) EXPECT_EQ(plain[i], 0) << i;

    // rfind with position 0 tests only the start of the text.
    EXPECT_EQ(json.rfind("{\n    \"TutorialLevel\": 0,\n    \"TutorialStage\": 0,", 0), 0u);
    const auto record = nlohmann::ordered_json::parse(json);
    // The order counts as well as the set of keys, so a new saved field must be added to SavedKeys
    // at its place.
    EXPECT_EQ(KeysOf(record), SavedKeys);
    EXPECT_EQ(record["Resources"].dump(), R"([{"Type":1,"Count":300}])");
    EXPECT_EQ(record["BoughtShelfIds"].dump(), "[0,1]");
    EXPECT_EQ(record["OwnedPatterns"].dump(), "[0,1]");
    EXPECT_EQ(record["UpgradeLevels"].dump(), "[0,0,0]");
}

TEST(SaveCipher, WholeBlocksGetNoPaddingAndOneByteMoreGetsABlock) {
    // Base64 turns each started group of 3 bytes into 4 characters: 32 bytes make 11 groups and 44
    // characters. The 33 bytes below are filled up to 48, which make 16 groups and 64 characters.
    EXPECT_EQ(AES::Encrypt(std::string(32, 'a'), "pass")->size(), 44u);  // 32 bytes of cipher
    EXPECT_EQ(AES::Encrypt(std::string(33, 'a'), "pass")->size(), 64u);  // 48 bytes of cipher
    EXPECT_EQ(AES::Decrypt(*AES::Encrypt(std::string(33, 'a'), "pass"), "pass"),
              std::string(33, 'a'));
}

TEST(SaveCipher, DecryptingDropsTrailingNuls) {
    // The explicit length is needed, because a string built from the bare literal would stop at
    // the first NUL. Trailing NULs look just like the padding, so they cannot survive; the saved
    // JSON does not end in one.
    const std::string text("abc\0\0", 5);
    EXPECT_EQ(AES::Decrypt(*AES::Encrypt(text, "pass"), "pass"), "abc");
}

TEST_F(SaveStorage, FullPlayerSurvivesASaveAndALaunch) {
    ASSERT_TRUE(DataManager::Start());
    PlayerPrefsDataObject& player = DataManager::PlayerData();
    player.TutorialLevel = 2;
    player.TutorialStage = 3;
    player.CurrentLevel = 17;
    player.LastProductionObject = 1;
    player.CurrentProductionObject = 7;
    player.NotificationOnShelfWasShown = true;
    player.BoughtShelfIds = {0, 1, 4};
    player.ExitTime = Now - 5;
    player.OwnedColors = {0, 1, 3};
    player.OwnedStand = {0, 1};
    player.OwnedShapes = {0, 1, 2, 3};
    player.OwnedPatterns = {0, 1, 2};
    player.UpgradeLevels = {4, 0, 2};
    player.CurrentStarCount = 2;
    ResourceManager::AddResourceByType(ResourceType::MONEY, 1234, false);

    auto made = DataManager::BaseData().ConstructableObjects.Find(1)->get()->Clone();
    // 0.25 and -0.125 are exact in binary, so writing and reading them as text cannot change them.
    made->Parts[0]->Size = 0.25f;
    made->Parts[1]->ColorId = 2;
    made->StandId = 1;
    made->SaveModelToCollection();
    auto onShelf = DataManager::BaseData().ConstructableObjects.Find(7)->get()->Clone();
    onShelf->Parts[0]->Size = -0.125f;
    onShelf->SaveModelToAuction();
    player.AuctionModelsData.Set(7, AuctionModelData(Now - 100, 4, 7, 1));
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    const std::string before = DataManager::PlayerPrefsJson();

    Relaunch();
    const PlayerPrefsDataObject& loaded = DataManager::PlayerData();
    EXPECT_EQ(DataManager::PlayerPrefsJson(), before);
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 1534);
    ASSERT_TRUE(loaded.Collection.Contains(1));
    EXPECT_FLOAT_EQ((*loaded.Collection.Find(1))->Parts[0]->Size, 0.25f);
    ASSERT_TRUE(loaded.AuctionConstructableObjects.Contains(7));
    EXPECT_EQ(loaded.AuctionModelsData.Find(7)->StartTime, Now - 100);
    // The locked shapes are not saved but follow from the owned ones, 0 to 3 here.
    EXPECT_EQ(loaded.LockedShape.size(), 1u);  // shape 4 only
}

TEST_F(SaveStorage, HandAlteredSaveIsKeptAsideAndTheLastGoodSaveLoads) {
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().CurrentLevel = 5;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    const std::string good = ReadFile(DataFile("pp.dat"));
    // A second save is needed to push the good one into pp.dat.bak.
    DataManager::PlayerData().CurrentLevel = 6;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    EXPECT_EQ(ReadFile(DataFile("pp.dat.bak")), good);

    std::string altered = ReadFile(DataFile("pp.dat"));
    // Swaps one character in the middle for another base64 letter, so the text still decodes as
    // base64 and the damage shows only after decryption.
    altered[altered.size() / 2] = altered[altered.size() / 2] == 'A' ? 'B' : 'A';
    WriteFile(DataFile("pp.dat"), altered);

    // The name of the file set aside carries the clock's time, here Now + 50, not the time of the
    // last save.
    ClockNow = Now + 50;
    Relaunch();
    // Level 6 existed only in the damaged file; the backup is one save behind.
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 5);
    const std::string aside = DataFile("pp.dat.corrupt-" + std::to_string(Now + 50));
    EXPECT_EQ(ReadFile(aside), altered);
    // pp.dat is readable again and holds the recovered player.
    Relaunch();
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 5);
}

TEST_F(SaveStorage, UnreadableSaveWithoutBackupGivesANewPlayerAndKeepsTheFile) {
    WriteFile(DataFile("pp.dat"), "not a save at all");
    ASSERT_TRUE(DataManager::Start());
    EXPECT_TRUE(Logged(LogLevel::Warning, "pp.dat"));
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 0);
    EXPECT_EQ(DataManager::PlayerData().OwnedShapes, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ReadFile(DataFile("pp.dat.corrupt-" + std::to_string(Now))), "not a save at all");
    EXPECT_NE(ReadFile(DataFile("pp.dat")), "not a save at all");
}

TEST_F(SaveStorage, TwoCorruptionsInOneSecondKeepBothFiles) {
    WriteFile(DataFile("pp.dat"), "first");
    ASSERT_TRUE(DataManager::Start());
    WriteFile(DataFile("pp.dat"), "second");
    // The clock has not moved, so the second copy would get the first one's name; the suffix -2
    // keeps the first from being overwritten.
    Relaunch();
    EXPECT_EQ(ReadFile(DataFile("pp.dat.corrupt-" + std::to_string(Now))), "first");
    EXPECT_EQ(ReadFile(DataFile("pp.dat.corrupt-" + std::to_string(Now) + "-2")), "second");
}

TEST_F(SaveStorage, SaveWithTwoSalesOfOneModelKeepsTheFirstSaleAndEverythingElse) {
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().CurrentLevel = 8;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    DataManager::PlayerData().CurrentLevel = 9;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());  // the backup now holds level 8

    // The duplicate has to be written into the JSON by hand, as the player's sales are keyed by
    // model and hold one each.
    auto json = nlohmann::ordered_json::parse(DataManager::PlayerPrefsJson());
    json["AuctionModelsDataList"] = nlohmann::json::parse(
        R"([{"StartTime": 1, "ShelfId": 0, "ModelId": 3, "TierId": 0},
            {"StartTime": 2, "ShelfId": 1, "ModelId": 3, "TierId": 0}])");
    WriteFile(DataFile("pp.dat"), *AES::Encrypt(json.dump(4), BuildSettings::SavePassPhrase));

    Relaunch();
    EXPECT_TRUE(Logged(LogLevel::Warning, "a second sale of model 3"));
    const PlayerPrefsDataObject& player = DataManager::PlayerData();
    // Level 9 shows that pp.dat itself was loaded; a fall back to the backup would give 8.
    EXPECT_EQ(player.CurrentLevel, 9);
    ASSERT_EQ(player.AuctionModelsData.Size(), 1u);
    EXPECT_EQ(player.AuctionModelsData.Find(3)->StartTime, 1);
    EXPECT_EQ(player.AuctionModelsData.Find(3)->ShelfId, 0);
}

TEST_F(SaveStorage, FailedSaveKeepsTheOldFileLogsAnErrorAndTheNextSaveWorks) {
    ASSERT_TRUE(DataManager::Start());
    const std::string old = ReadFile(DataFile("pp.dat"));
    DataManager::PlayerData().CurrentLevel = 9;
    {
        // 16 bytes are too few for either file, so both writes below fail. The scope lifts the
        // limit before the checks and the next save.
        FileSizeLimit full(16);
        EXPECT_FALSE(DataManager::SavePlayerPrefs());
        DataManager::SetEnableMusic(false);
    }
    EXPECT_TRUE(Logged(LogLevel::Error, "could not be saved"));
    EXPECT_EQ(ReadFile(DataFile("pp.dat")), old);
    EXPECT_EQ(ReadFile(DataFile("gs.dat")),
              "{\n    \"EnableMusic\": true,\n    \"EnableSounds\": true,\n    "
              "\"EnableVibration\": true\n}");

    EXPECT_TRUE(DataManager::SavePlayerPrefs());
    Relaunch();
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 9);
}

TEST_F(SaveStorage, AudioAndVibrationSwitchesAreSavedWhenTheyChange) {
    ASSERT_TRUE(DataManager::Start());
    DataManager::SetEnableMusic(false);
    EXPECT_EQ(ReadFile(DataFile("gs.dat")),
              "{\n    \"EnableMusic\": false,\n    \"EnableSounds\": true,\n    "
              "\"EnableVibration\": true\n}");
    DataManager::SetEnableSounds(false);
    DataManager::SetEnableVibration(false);
    Relaunch();
    EXPECT_FALSE(DataManager::GameSettings().EnableMusic);
    EXPECT_FALSE(DataManager::GameSettings().EnableSounds);
    EXPECT_FALSE(DataManager::GameSettings().EnableVibration);
}

TEST_F(SaveStorage, SettingsWrittenBeforeTheVibrationSwitchKeepTheirsAndVibrate) {
    WriteFile(DataFile("gs.dat"), "{\n    \"EnableMusic\": false,\n    \"EnableSounds\": true\n}");
    ASSERT_TRUE(DataManager::Start());
    // A missing switch is not an error; it takes its default, true, without a warning.
    EXPECT_FALSE(Logged(LogLevel::Warning, "gs.dat"));
    EXPECT_FALSE(DataManager::GameSettings().EnableMusic);
    EXPECT_TRUE(DataManager::GameSettings().EnableSounds);
    EXPECT_TRUE(DataManager::GameSettings().EnableVibration);
}

TEST_F(SaveStorage, UnreadableSettingsFallBackToDefaultsAndAreRewritten) {
    // Valid JSON with a text where a boolean belongs; the warning has to name the key.
    WriteFile(DataFile("gs.dat"), "{\"EnableMusic\": \"loud\"}");
    ASSERT_TRUE(DataManager::Start());
    EXPECT_TRUE(Logged(LogLevel::Warning, "EnableMusic"));
    EXPECT_TRUE(DataManager::GameSettings().EnableMusic);
    EXPECT_EQ(ReadFile(DataFile("gs.dat")),
              "{\n    \"EnableMusic\": true,\n    \"EnableSounds\": true,\n    "
              "\"EnableVibration\": true\n}");
}

}  // namespace

// --- saves that decode but are damaged, files that lost their permissions ---------------

// Writes `json` as pp.dat the way the game encrypts it.
void WriteSaveText(const std::string& path, const std::string& json) {
    // Uses the real pass phrase, so decryption succeeds and the loader meets the damaged content
    // itself.
    WriteFile(path, *AES::Encrypt(json, BuildSettings::SavePassPhrase));
}

TEST_F(SaveStorage, SaveThatIsNotAPlayerIsKeptAsideAndTheBackupLoads) {
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().CurrentLevel = 4;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    DataManager::PlayerData().CurrentLevel = 5;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());  // the backup holds level 4
    // Decrypts and parses, yet holds no player field; taking it for a new player would lose the
    // progress that the backup still has.
    WriteSaveText(DataFile("pp.dat"), "{}");

    Relaunch();
    EXPECT_TRUE(Logged(LogLevel::Warning, "not a player's save"));
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 4);
    EXPECT_TRUE(Storage::Exists(DataFile("pp.dat.corrupt-" + std::to_string(Now))));
    // A second launch in the same session must not lose it either.
    Relaunch();
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 4);
}

TEST_F(SaveStorage, OlderSaveWithoutTheNewerFieldsStillLoads) {
    WriteSaveText(DataFile("pp.dat"), R"({"TutorialLevel": 2, "CurrentLevel": 12,
        "CurrentProductionObject": 3, "Resources": [{"Type": 1, "Count": 77}],
        "OwnedColors": [0, 1], "OwnedStand": [0], "OwnedShapes": [0, 1, 2]})");
    ASSERT_TRUE(DataManager::Start());
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 12);
    // The missing list stays empty and is not filled up to three zeros as for a new player.
    EXPECT_EQ(DataManager::PlayerData().UpgradeLevels, std::vector<int>{});
    ResourceManager::Init();
    EXPECT_EQ(ResourceManager::HasResourceByType(ResourceType::MONEY, false), 77);
}

TEST_F(SaveStorage, BothFilesUnreadableKeepsTheBackupAsideToo) {
    WriteFile(DataFile("pp.dat"), "damaged save");
    WriteFile(DataFile("pp.dat.bak"), "damaged backup");
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().CurrentLevel = 1;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());  // rotates the new player into the backup
    EXPECT_EQ(ReadFile(DataFile("pp.dat.corrupt-" + std::to_string(Now))), "damaged save");
    // Had the bad backup stayed in place, the save above would have rotated over it and destroyed
    // the last copy.
    EXPECT_EQ(ReadFile(DataFile("pp.dat.bak.corrupt-" + std::to_string(Now))), "damaged backup");
}

TEST_F(SaveStorage, RewrittenFilesAreTheUsersOwnWhateverModeTheOldOnesHad) {
    ASSERT_TRUE(DataManager::Start());
    DataManager::PlayerData().CurrentLevel = 3;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    for (const char* name : {"pp.dat", "pp.dat.bak", "gs.dat"}) {
        // With mode 0 an ordinary user can neither read nor write the files, so saving has to
        // replace them instead of writing into them.
        ASSERT_EQ(::chmod(DataFile(name).c_str(), 0), 0);
    }
    DataManager::PlayerData().CurrentLevel = 4;
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    DataManager::SetEnableSounds(false);
    for (const char* name : {"pp.dat", "pp.dat.bak", "gs.dat"}) {
        // The word struct is required, because the function stat hides the type of the same name.
        struct stat info {};
        ASSERT_EQ(::stat(DataFile(name).c_str(), &info), 0) << name;
        // The mask drops the file type and keeps the permission bits; 0600 is read and write for
        // the owner alone. The backup must have it too, though it takes the place of a file with
        // mode 0.
        EXPECT_EQ(info.st_mode & 07777, 0600u) << name;
    }
    Relaunch();
    EXPECT_EQ(DataManager::PlayerData().CurrentLevel, 4);
    EXPECT_FALSE(DataManager::GameSettings().EnableSounds);
}

TEST_F(SaveStorage, TemporaryFilesOfAKilledSaveAreRemovedAtStart) {
    // Planted before Start, which does the clearing. Names with six characters after tmp- are
    // taken as left over; the one with a single x is not.
    for (const char* name :
         {".pp.dat.tmp-a1B2c3", ".pp.dat.bak.tmp-zzzzzz", ".gs.dat.tmp-Q9q9Q9", ".pp.dat.tmp-x"}) {
        WriteFile(DataFile(name), "half a save");
    }
    ASSERT_TRUE(DataManager::Start());
    EXPECT_FALSE(Storage::Exists(DataFile(".pp.dat.tmp-a1B2c3")));
    EXPECT_FALSE(Storage::Exists(DataFile(".pp.dat.bak.tmp-zzzzzz")));
    EXPECT_FALSE(Storage::Exists(DataFile(".gs.dat.tmp-Q9q9Q9")));
    EXPECT_TRUE(Storage::Exists(DataFile(".pp.dat.tmp-x"))) << "not a name the writer makes";
}

TEST_F(SaveStorage, ADamagedSaveLeavesNoSaveTextNorInvalidUtf8InTheLog) {
    // The bare word oops breaks the syntax and the bytes ff and fe are not UTF-8. JSON parse
    // errors of this library quote the text they stop at, so the raw message must not reach the
    // log.
    WriteSaveText(
        DataFile("pp.dat"),
        "{\"TutorialLevel\": 0, \"Secret\": \"owned\xff\xfe\", oops \"CurrentLevel\": 7}");
    ASSERT_TRUE(DataManager::Start());
    ASSERT_TRUE(Logged(LogLevel::Warning, "invalid JSON"));
    for (const auto& line : LogLines) {
        EXPECT_EQ(line.Text.find("Secret"), std::string::npos) << line.Text;
        EXPECT_EQ(line.Text.find("oops"), std::string::npos) << line.Text;
        // The cast matters: where char is signed, a byte such as 0xff is negative and would count
        // as below 0x80.
        for (char c : line.Text) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << line.Text;
    }
}

// --- saves on the worker ------------------------------------------------------------------

class BackgroundSaves : public DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        // After the base setup and before Start, so even the first save goes to the worker.
        DataManager::SetBackgroundSaves(true);
    }
    void TearDown() override {
        // The queue must be empty before the worker is switched off and the base fixture tears
        // down.
        DataManager::FlushSaves();
        DataManager::SetBackgroundSaves(false);
        DataFixture::TearDown();
    }
};

TEST_F(BackgroundSaves, QueuedSavesAreCoalescedAndTheNewestIsOnDiskAfterAFlush) {
    ASSERT_TRUE(DataManager::Start());
    for (int level = 1; level <= 50; ++level) {
        DataManager::PlayerData().CurrentLevel = level;
        // True means only that the save was queued, not that it is written.
        EXPECT_TRUE(DataManager::SavePlayerPrefs());
    }
    EXPECT_TRUE(DataManager::FlushSaves());
    auto record = nlohmann::json::parse(
        *AES::Decrypt(ReadFile(DataFile("pp.dat")), BuildSettings::SavePassPhrase));
    EXPECT_EQ(record["CurrentLevel"], 50);
    // The backup is one of the earlier saves, never a newer one.
    auto backup = nlohmann::json::parse(
        *AES::Decrypt(ReadFile(DataFile("pp.dat.bak")), BuildSettings::SavePassPhrase));
    // Which one depends on how many queued saves were merged into later ones, so the test cannot
    // expect 49.
    EXPECT_LT(backup["CurrentLevel"], 50);
}

TEST_F(BackgroundSaves, AFailedWriteIsCountedWithItsReasonAndTheOldFileKept) {
    ASSERT_TRUE(DataManager::Start());
    // Puts the save made by Start on disk first, so that old is final and the limit hits only the
    // next save.
    ASSERT_TRUE(DataManager::FlushSaves());
    const std::string old = ReadFile(DataFile("pp.dat"));
    EXPECT_EQ(DataManager::SaveFailures(), 0);
    DataManager::PlayerData().CurrentLevel = 9;
    {
        FileSizeLimit full(16);
        EXPECT_TRUE(DataManager::SavePlayerPrefs());  // queued
        // The flush has to be inside the scope: the worker writes at a time of its own, and the
        // limit must still hold then.
        EXPECT_FALSE(DataManager::FlushSaves());
    }
    EXPECT_EQ(DataManager::SaveFailures(), 1);
    EXPECT_NE(DataManager::LastSaveError().find("pp.dat"), std::string::npos);
    EXPECT_EQ(ReadFile(DataFile("pp.dat")), old);
    ASSERT_TRUE(DataManager::SavePlayerPrefs());
    // One failure does not stick: the flush after a good save succeeds again.
    EXPECT_TRUE(DataManager::FlushSaves());
}
