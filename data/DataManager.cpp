// The data hub's start-up, the save with its backups and recovery, the settings file and the
// remote configuration download.
#include "data/DataManager.h"

#include <BuildSettings.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "core/GEMP.h"
#include "core/LogSystem.h"
#include "data/AES.h"
#include "data/ContentValidator.h"
#include "data/ResourceManager.h"
#include "platform/Clock.h"
#include "platform/Crypto.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Resources.h"
#include "platform/Storage.h"

namespace {

using Importance = LogSystem::LogImportance;
using Kind = LogSystem::NotificationType;

// Text from a decrypted save or a reader's message about one, made fit for the log: printable
// ASCII only (no save text beyond what the message quotes, no invalid UTF-8), and short.
std::string SafeForLog(std::string_view text) {
    constexpr std::size_t Longest = 240;
    std::string safe;
    for (char c : text.substr(0, Longest)) {
        const auto byte = static_cast<unsigned char>(c);
        safe += byte >= 0x20 && byte < 0x7f ? c : '?';
    }
    if (text.size() > Longest) safe += "...";
    return safe;
}

// Encrypts and writes saves on a thread of its own, so a save never holds a frame for the disk.
// One save at a time; a save queued while another waits replaces it (the newest wins). The
// files are written exactly as before: pp.dat.bak first (the previous good save, when it
// differs), then pp.dat, each through a temporary file, fsync and rename.
class SaveWorker {
public:
    struct Job {
        std::string Json;
        std::string SavePath;
        std::string BackupPath;
    };

    ~SaveWorker() { Stop(); }

    // Queues a save; returns its number, which Wait takes.
    uint64_t Submit(Job job) {
        // The key is derived once, here on the main thread; the worker finds it cached.
        Crypto::SaveKey(BuildSettings::SavePassPhrase, AES::SaltKey());
        std::unique_lock lock(_mutex);
        if (!_thread.joinable()) _thread = std::thread([this] { Run(); });
        _pending = std::move(job);
        const uint64_t serial = ++_submitted;
        _wake.notify_all();
        return serial;
    }

    // Waits until save `serial` (or a newer one that replaced it) is written; true when that
    // write succeeded.
    bool Wait(uint64_t serial) {
        std::unique_lock lock(_mutex);
        _done.wait(lock, [&] { return _finished >= serial; });
        return _lastOk;
    }

    bool WaitAll() {
        std::unique_lock lock(_mutex);
        const uint64_t serial = _submitted;
        _done.wait(lock, [&] { return _finished >= serial; });
        return _lastOk;
    }

    // The encrypted text of the last save known to be good, which becomes pp.dat.bak at the
    // next save. Set by loading, after waiting for the worker.
    void SetLastGood(std::string text) {
        WaitAll();
        std::lock_guard lock(_mutex);
        _lastGood = std::move(text);
    }

    int Failures() {
        std::lock_guard lock(_mutex);
        return _failures;
    }
    std::string LastError() {
        std::lock_guard lock(_mutex);
        return _lastError;
    }

    void Stop() {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
            _wake.notify_all();
        }
        if (_thread.joinable()) _thread.join();
        std::lock_guard lock(_mutex);
        _stopping = false;
    }

    // Forgets the last good save and the failures (a new data directory).
    void Clear() {
        WaitAll();
        std::lock_guard lock(_mutex);
        _lastGood.clear();
        _failures = 0;
        _lastError.clear();
        _lastOk = true;
    }

private:
    void Run() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _pending.has_value() || _stopping; });
            if (!_pending) return;  // stopping with nothing queued
            Job job = std::move(*_pending);
            _pending.reset();
            const uint64_t serial = _submitted;
            std::string lastGood = std::move(_lastGood);
            lock.unlock();

            std::string error;
            const bool ok = Write(job, lastGood, error);

            lock.lock();
            if (ok) {
                _lastGood = _text;
            } else {
                _lastGood = std::move(lastGood);
                ++_failures;
                _lastError = error;
            }
            _lastOk = ok;
            _finished = serial;
            _done.notify_all();
        }
    }

    // Encrypts into the reused buffers and writes both files.
    bool Write(const Job& job, const std::string& lastGood, std::string& error) {
        if (!_encryptor.Encrypt(job.Json, BuildSettings::SavePassPhrase, AES::SaltKey(),
                                AES::VIKey(), _text, &error)) {
            error = "the save could not be encrypted: " + error;
            LogSystem::Error("The game could not be saved: " + error);
            return false;
        }
        // The save being replaced becomes the backup. When nothing changed since it, the
        // backup already holds an older good save, which is worth keeping.
        if (!lastGood.empty() && lastGood != _text) {
            std::string backupError;
            if (!Storage::WriteAllTextAtomic(job.BackupPath, lastGood, &backupError)) {
                LogSystem::Log("The backup save could not be written: " + backupError,
                               Importance::important, Kind::Warning);
            }
        }
        if (!Storage::WriteAllTextAtomic(job.SavePath, _text, &error)) {
            LogSystem::Error("The game could not be saved (the previous save is kept): " + error);
            return false;
        }
        return true;
    }

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::thread _thread;
    std::optional<Job> _pending;
    uint64_t _submitted = 0;
    uint64_t _finished = 0;
    bool _stopping = false;
    bool _lastOk = true;
    int _failures = 0;
    std::string _lastError;
    std::string _lastGood;
    // Used by the worker thread only.
    Crypto::TextEncryptor _encryptor;
    std::string _text;
};

SaveWorker& Saves() {
    static SaveWorker worker;
    return worker;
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
        for (const std::string& problem : _contentErrors)
            LogSystem::Error("Content error: " + problem);
        LogSystem::Error("The content document has errors; the game cannot start.");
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
    Saves().Clear();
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
        LogSystem::Error("Data is null");
        _playerData = std::make_unique<PlayerPrefsDataObject>();
    }
    return *_playerData;
}

void DataManager::SetPlayerData(std::unique_ptr<PlayerPrefsDataObject> data) {
    if (!data) {
        LogSystem::Error("Data is null");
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
        LogSystem::Error("Data is null");
        _gameSettings = std::make_unique<GameSettingsDataObject>();
    }
    return *_gameSettings;
}

void DataManager::SetGameSettings(const GameSettingsDataObject& settings) {
    const GameSettingsDataObject& current = GameSettings();
    const bool changed = current.EnableMusic != settings.EnableMusic ||
                         current.EnableSounds != settings.EnableSounds ||
                         current.EnableVibration != settings.EnableVibration;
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

void DataManager::SetEnableVibration(bool enabled) {
    GameSettingsDataObject settings = GameSettings();
    settings.EnableVibration = enabled;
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
        LogSystem::Error("The save could not be encrypted: " + error);
        return {};
    }
    return std::move(*text);
}

bool DataManager::SavePlayerPrefs() {
    EnsureStarted();
    if (!_contentErrors.empty()) return false;  // never write a save made against no catalogue
    const uint64_t serial = Saves().Submit({PlayerPrefsJson(), _playerPrefsPath, _backupPath});
    if (_backgroundSaves) return true;
    return Saves().Wait(serial);
}

void DataManager::SetBackgroundSaves(bool enabled) {
    _backgroundSaves = enabled;
}

bool DataManager::FlushSaves() {
    return Saves().WaitAll();
}

int DataManager::SaveFailures() {
    return Saves().Failures();
}

std::string DataManager::LastSaveError() {
    return Saves().LastError();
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
    // What the reader says about decrypted text may quote it; the log gets a safe form.
    PlayerPrefsDataObject read;
    if (!PlayerPrefsDataObject::Parse(*plain, read, &error)) {
        error = path + ": " + SafeForLog(error);
        return false;
    }
    if (const std::string missing = PlayerPrefsDataObject::MissingCoreField(*plain);
        !missing.empty()) {
        error = path + ": not a player's save (it has no " + missing + ")";
        return false;
    }
    out = std::move(read);
    text = std::move(*file);
    return true;
}

void DataManager::KeepCorruptFileAside(const std::string& path, std::string_view prefix) {
    const std::string stamp = std::to_string(Clock::UtcNowSeconds());
    std::string name = std::string(prefix) + stamp;
    for (int n = 2; Storage::Exists(Storage::DataPath(name)); ++n) {
        name = std::string(prefix) + stamp + "-" + std::to_string(n);
    }
    const std::string target = Storage::DataPath(name);
    std::string error;
    if (Storage::Rename(path, target, &error)) {
        LogSystem::Warning("The unreadable save was kept as " + target, {},
                           Importance::veryImportant);
    } else {
        LogSystem::Error("The unreadable save could not be kept aside: " + error);
    }
}

void DataManager::LoadPlayerPrefs() {
    _playerPrefsPath = Storage::DataPath(PlayerPrefsFileName);
    _backupPath = Storage::DataPath(BackupFileName);
    // A save still being written belongs to the record being replaced: let it land first.
    Saves().Clear();
    // Whatever is loaded replaces the record the ledger was built from.
    ResourceManager::Reset();
    // No save is being written at start-up: temporary files are left over from a killed one.
    for (const std::string& path : {_playerPrefsPath, _backupPath}) {
        if (const int removed = Storage::RemoveTemporaryFiles(path); removed > 0) {
            LogSystem::Warning("Removed " + std::to_string(removed) +
                                   " temporary file(s) left by an interrupted save of " + path,
                               {}, Importance::veryImportant);
        }
    }

    auto player = std::make_unique<PlayerPrefsDataObject>();
    std::string text;
    std::string error;
    if (!Storage::Exists(_playerPrefsPath) && !Storage::Exists(_backupPath)) {
        // The first start: nothing is wrong, there is just nothing yet.
        LogSystem::Log(
            "New player: no save yet in " + Storage::DataDirectory() + "; a new game starts.",
            Importance::important, Kind::Log);
        player->InitBaseValues();
        _playerData = std::move(player);
        SavePlayerPrefs();
        return;
    }
    if (ReadSave(_playerPrefsPath, *player, text, error)) {
        _playerData = std::move(player);
        Saves().SetLastGood(std::move(text));
        return;
    }
    LogSystem::Warning(error, {}, Importance::veryImportant);
    if (Storage::Exists(_playerPrefsPath))
        KeepCorruptFileAside(_playerPrefsPath, CorruptFilePrefix);

    // The last good save, if one exists, before giving up on the player's progress.
    player = std::make_unique<PlayerPrefsDataObject>();
    if (Storage::Exists(_backupPath)) {
        if (ReadSave(_backupPath, *player, text, error)) {
            LogSystem::Warning("Loaded the last good save from " + _backupPath, {},
                               Importance::veryImportant);
            _playerData = std::move(player);
            Saves().SetLastGood(std::move(text));
            SavePlayerPrefs();
            return;
        }
        LogSystem::Warning(error, {}, Importance::veryImportant);
        // Kept aside too: the new player's saves would otherwise rotate over it.
        KeepCorruptFileAside(_backupPath, CorruptBackupPrefix);
        player = std::make_unique<PlayerPrefsDataObject>();
    }

    LogSystem::Warning("No readable save: a new player starts.", {}, Importance::veryImportant);
    player->InitBaseValues();
    _playerData = std::move(player);
    SavePlayerPrefs();
}

// --- the settings --------------------------------------------------------------------------

bool DataManager::SaveGameSettings() {
    std::string error;
    const std::string text = JsonUtility::ToJson(GameSettings(), true);
    if (!Storage::WriteAllTextAtomic(_gameSettingsPath, text, &error)) {
        LogSystem::Error("The settings could not be saved (the previous file is kept): " + error);
        return false;
    }
    return true;
}

void DataManager::LoadGameSettings() {
    _gameSettingsPath = Storage::DataPath(GameSettingsFileName);
    Storage::RemoveTemporaryFiles(_gameSettingsPath);  // left by a settings write cut short
    std::string error;
    auto settings = std::make_unique<GameSettingsDataObject>();
    if (!Storage::Exists(_gameSettingsPath)) {
        LogSystem::Log("No settings yet: music, sounds and vibration are on.",
                       Importance::important, Kind::Log);
        _gameSettings = std::move(settings);
        SaveGameSettings();
        return;
    }
    std::optional<std::string> text = Storage::ReadAllText(_gameSettingsPath, &error);
    if (text && GameSettingsDataObject::Parse(*text, *settings, &error)) {
        _gameSettings = std::move(settings);
        return;
    }
    if (text) error = _gameSettingsPath + ": " + error;
    LogSystem::Warning(error, "the default settings are used.", Importance::veryImportant);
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
        LogSystem::Error("The shipped remote defaults could not be read: " + error);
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
        LogSystem::Log("No remote configuration address; the shipped defaults stay in use.");
        co_return;
    }
    std::unique_ptr<HttpRequest> request = HttpRequest::Get(url);
    while (!request->IsDone()) co_await NextFrame{};
    if (!request->Succeeded()) {
        LogSystem::Log(request->Error());
        co_return;
    }
    std::string error;
    if (!NetworkData().ParseUpdate(request->Text(), &error)) {
        LogSystem::Warning(
            "The remote configuration from " + url + " is not a valid document (" + error + ")",
            "the values in use are kept.");
        co_return;
    }
    GEMP::Emit(Events::ADRewardedAvailabilityEvent);
}
