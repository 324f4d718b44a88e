// The data hub's start-up, the save with its backups and recovery, the settings file and the
// remote configuration download.
#include "data/DataManager.h"

#include <BuildSettings.h>

#include <string>
#include <utility>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/AES.h"
#include "data/ContentValidator.h"
#include "data/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

namespace {

using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

void LogError(const std::string& text) {
    LogSystem::Log(text, Importance::veryImportant, Kind::Error);
}
void LogWarning(const std::string& text) {
    LogSystem::Log(text, Importance::veryImportant, Kind::Warning);
}

}  // namespace

// --- start-up ------------------------------------------------------------------------------

void DataManager::EnsureStarted() {
    if (!_started && !_starting) Start();
}

bool DataManager::Start() {
    if (_started) return _contentErrors.empty();
    _starting = true;
    _contentErrors.clear();

    _playerPrefsPath = Storage::DataPath(PlayerPrefsFileName);
    _gameSettingsPath = Storage::DataPath(GameSettingsFileName);
    _backupPath = Storage::DataPath(BackupFileName);

    std::string error;
    std::optional<std::string> content = _contentTextOverride;
    if (!content) content = Resources::LoadText("data", &error);
    auto data = std::make_unique<BaseDataObject>();
    if (!content) {
        _contentErrors.push_back(error);
    } else if (!BaseDataObject::Parse(*content, *data, &error)) {
        _contentErrors.push_back(ContentValidator::ReaderError(error).ToString());
    } else {
        for (const ContentError& problem : ContentValidator::Validate(*data)) {
            _contentErrors.push_back(problem.ToString());
        }
    }

    if (!_contentErrors.empty()) {
        for (const std::string& problem : _contentErrors) LogError("Content error: " + problem);
        LogError("The content document has errors; the game cannot start.");
        // Nothing on disk is touched with a broken catalogue: the records stay in memory only.
        _baseData = std::make_unique<BaseDataObject>();
        _playerData = std::make_unique<PlayerPrefsDataObject>();
        _gameSettings = std::make_unique<GameSettingsDataObject>();
        _networkData = std::make_unique<NetworkDataObject>();
        _started = true;
        _starting = false;
        return false;
    }

    _baseData = std::move(data);
    LoadPlayerPrefs();
    LoadGameSettings();
    LoadNetworkSettings();
    _started = true;
    _starting = false;
    return true;
}

void DataManager::Reset() {
    _started = false;
    _starting = false;
    _baseData.reset();
    _playerData.reset();
    _gameSettings.reset();
    _networkData.reset();
    _lastGoodSave.clear();
    _contentErrors.clear();
    ResourceManager::Reset();
}

void DataManager::SetContentTextForNextStart(std::optional<std::string> text) {
    _contentTextOverride = std::move(text);
}

// --- the records ---------------------------------------------------------------------------

const BaseDataObject& DataManager::BaseData() {
    // The catalogue is set first during start-up, so records built while the player loads
    // (which read the catalogue) see it without starting the hub again.
    if (!_baseData) EnsureStarted();
    if (!_baseData) _baseData = std::make_unique<BaseDataObject>();
    return *_baseData;
}

PlayerPrefsDataObject& DataManager::PlayerData() {
    EnsureStarted();
    if (!_playerData) {
        LogError("Data is null");
        _playerData = std::make_unique<PlayerPrefsDataObject>();
    }
    return *_playerData;
}

void DataManager::SetPlayerData(std::unique_ptr<PlayerPrefsDataObject> data) {
    if (!data) {
        LogError("Data is null");
        return;
    }
    EnsureStarted();
    _playerData = std::move(data);
    // The ledger mirrors the record; rebuild it from the new one at its next use.
    ResourceManager::Reset();
}

const GameSettingsDataObject& DataManager::GameSettings() {
    EnsureStarted();
    if (!_gameSettings) {
        LogError("Data is null");
        _gameSettings = std::make_unique<GameSettingsDataObject>();
    }
    return *_gameSettings;
}

void DataManager::SetGameSettings(const GameSettingsDataObject& settings) {
    const GameSettingsDataObject& current = GameSettings();
    const bool changed = current.EnableMusic != settings.EnableMusic ||
                         current.EnableSounds != settings.EnableSounds;
    *_gameSettings = settings;
    if (changed) SaveGameSettings();
}

void DataManager::SetEnableMusic(bool enabled) {
    GameSettingsDataObject settings = GameSettings();
    settings.EnableMusic = enabled;
    SetGameSettings(settings);
}

void DataManager::SetEnableSounds(bool enabled) {
    GameSettingsDataObject settings = GameSettings();
    settings.EnableSounds = enabled;
    SetGameSettings(settings);
}

NetworkDataObject& DataManager::NetworkData() {
    EnsureStarted();
    if (!_networkData) _networkData = std::make_unique<NetworkDataObject>();
    return *_networkData;
}

// --- the save ------------------------------------------------------------------------------

std::string DataManager::PlayerPrefsJson() {
    PlayerPrefsDataObject& player = PlayerData();
    player.Resources = ResourceManager::GetResourceForSave();
    player.SyncListsFromMaps();
    return JsonUtility::ToJson(player, true);
}

std::string DataManager::EncodePlayerPrefs() {
    std::string error;
    std::optional<std::string> text =
        AES::Encrypt(PlayerPrefsJson(), BuildSettings::SavePassPhrase, &error);
    if (!text) {
        LogError("The save could not be encrypted: " + error);
        return {};
    }
    return std::move(*text);
}

bool DataManager::SavePlayerPrefs() {
    EnsureStarted();
    if (!_contentErrors.empty()) return false;  // never write a save made against no catalogue
    std::string text = EncodePlayerPrefs();
    if (text.empty()) return false;

    std::string error;
    // The save being replaced becomes the backup. When nothing changed since it, the backup
    // already holds an older good save, which is worth keeping.
    if (!_lastGoodSave.empty() && _lastGoodSave != text) {
        if (!Storage::WriteAllTextAtomic(_backupPath, _lastGoodSave, &error)) {
            LogSystem::Log("The backup save could not be written: " + error, Importance::important,
                           Kind::Warning);
        }
    }
    if (!Storage::WriteAllTextAtomic(_playerPrefsPath, text, &error)) {
        LogError("The game could not be saved (the previous save is kept): " + error);
        return false;
    }
    _lastGoodSave = std::move(text);
    return true;
}

bool DataManager::ReadSave(const std::string& path, PlayerPrefsDataObject& out, std::string& text,
                           std::string& error) {
    std::optional<std::string> file = Storage::ReadAllText(path, &error);
    if (!file) return false;
    std::optional<std::string> plain = AES::Decrypt(*file, BuildSettings::SavePassPhrase, &error);
    if (!plain) {
        error = path + ": " + error;
        return false;
    }
    if (!PlayerPrefsDataObject::Parse(*plain, out, &error)) {
        error = path + ": " + error;
        return false;
    }
    text = std::move(*file);
    return true;
}

void DataManager::KeepCorruptSaveAside() {
    const std::string stamp = std::to_string(Clock::UtcNowSeconds());
    std::string name = std::string(CorruptFilePrefix) + stamp;
    for (int n = 2; Storage::Exists(Storage::DataPath(name)); ++n) {
        name = std::string(CorruptFilePrefix) + stamp + "-" + std::to_string(n);
    }
    const std::string target = Storage::DataPath(name);
    std::string error;
    if (Storage::Rename(_playerPrefsPath, target, &error)) {
        LogWarning("The unreadable save was kept as " + target);
    } else {
        LogError("The unreadable save could not be kept aside: " + error);
    }
}

void DataManager::LoadPlayerPrefs() {
    _playerPrefsPath = Storage::DataPath(PlayerPrefsFileName);
    _backupPath = Storage::DataPath(BackupFileName);
    // Whatever is loaded replaces the record the ledger was built from.
    ResourceManager::Reset();

    auto player = std::make_unique<PlayerPrefsDataObject>();
    std::string text;
    std::string error;
    if (ReadSave(_playerPrefsPath, *player, text, error)) {
        _playerData = std::move(player);
        _lastGoodSave = std::move(text);
        return;
    }
    LogWarning(error);
    _lastGoodSave.clear();
    if (Storage::Exists(_playerPrefsPath)) KeepCorruptSaveAside();

    // The last good save, if one exists, before giving up on the player's progress.
    player = std::make_unique<PlayerPrefsDataObject>();
    if (Storage::Exists(_backupPath)) {
        if (ReadSave(_backupPath, *player, text, error)) {
            LogWarning("Loaded the last good save from " + _backupPath);
            _playerData = std::move(player);
            _lastGoodSave = std::move(text);
            SavePlayerPrefs();
            return;
        }
        LogWarning(error);
        player = std::make_unique<PlayerPrefsDataObject>();
    }

    LogWarning("No readable save: a new player starts.");
    player->InitBaseValues();
    _playerData = std::move(player);
    SavePlayerPrefs();
}

// --- the settings --------------------------------------------------------------------------

bool DataManager::SaveGameSettings() {
    std::string error;
    const std::string text = JsonUtility::ToJson(GameSettings(), true);
    if (!Storage::WriteAllTextAtomic(_gameSettingsPath, text, &error)) {
        LogError("The settings could not be saved (the previous file is kept): " + error);
        return false;
    }
    return true;
}

void DataManager::LoadGameSettings() {
    _gameSettingsPath = Storage::DataPath(GameSettingsFileName);
    std::string error;
    auto settings = std::make_unique<GameSettingsDataObject>();
    std::optional<std::string> text = Storage::ReadAllText(_gameSettingsPath, &error);
    if (text && GameSettingsDataObject::Parse(*text, *settings, &error)) {
        _gameSettings = std::move(settings);
        return;
    }
    if (text) error = _gameSettingsPath + ": " + error;
    LogWarning(error + "; the default settings are used.");
    _gameSettings = std::make_unique<GameSettingsDataObject>();
    SaveGameSettings();
}

// --- the remote configuration --------------------------------------------------------------

void DataManager::LoadNetworkSettings() {
    std::string error;
    auto network = std::make_unique<NetworkDataObject>();
    std::optional<std::string> text = Resources::LoadText("NetworkData", &error);
    if (!text || !NetworkDataObject::Parse(*text, *network, &error)) {
        // Every parameter then reads 0: advertisements off, chances 0.
        LogError("The shipped remote defaults could not be read: " + error);
    }
    _networkData = std::move(network);
}

void DataManager::SetRemoteConfigUrl(std::string url) {
    _remoteConfigUrl = std::move(url);
}

const std::string& DataManager::RemoteConfigUrl() {
    if (!_remoteConfigUrl) _remoteConfigUrl = std::string(BuildSettings::RemoteConfigUrl);
    return *_remoteConfigUrl;
}

Routine DataManager::GetNetworkData() {
    const std::string url = RemoteConfigUrl();
    if (url.empty()) {
        PlatformLog::Write(LogLevel::Info,
                           "No remote configuration address; the shipped defaults stay in use.");
        co_return;
    }
    std::unique_ptr<HttpRequest> request = HttpRequest::Get(url);
    while (!request->IsDone()) co_await NextFrame{};
    if (!request->Succeeded()) {
        PlatformLog::Write(LogLevel::Info, request->Error());
        co_return;
    }
    std::string error;
    if (!NetworkData().ParseUpdate(request->Text(), &error)) {
        PlatformLog::Write(LogLevel::Warning, "The remote configuration from " + url +
                                                  " is not a valid document (" + error +
                                                  "); the values in use are kept.");
        co_return;
    }
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
}
