// The static data hub: the content catalogue, the player record, the audio settings and the
// remote parameters, loaded when the hub is first used and kept for the life of the process.
//
// Files in the per-user data directory (platform/Storage.h):
//   pp.dat                  the player record: Base64(AES-128-CBC(indented JSON + zero padding))
//   pp.dat.bak              the save before the last successful one
//   pp.dat.corrupt-<time>   an unreadable pp.dat, kept aside instead of being overwritten
//   pp.dat.bak.corrupt-<time>  an unreadable backup, kept aside likewise
// A save that decrypts but lacks a player's core fields is unreadable too. Temporary files a
// killed save left behind are removed at start-up.
//   gs.dat                  the audio switches, indented JSON
//
// Start-up: the catalogue (text resource "data", checked by ContentValidator), the player record
// (pp.dat, else the last good save, else a new player, saved at once), the settings (gs.dat,
// else defaults, saved at once), the shipped remote defaults (text resource "NetworkData").
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/events/SharedTypes.h"
#include "data/BaseDataObject.h"
#include "data/GameSettingsDataObject.h"
#include "data/NetworkDataObject.h"
#include "data/PlayerPrefsDataObject.h"
#include "platform/Routine.h"

class DataManager {
public:
    using ElementType = ::ElementType;

    DataManager() = delete;

    // Starts the hub unless it has started: every accessor below calls it. False when the
    // content document has errors (each logged and kept in ContentErrors()); the game must not
    // start then. The app calls it before the first frame to refuse start-up cleanly.
    static bool Start();
    static bool IsStarted() { return _started; }
    // The content errors of the last start (empty when the document is clean).
    static const std::vector<std::string>& ContentErrors() { return _contentErrors; }
    // Drops every record, so the next use starts the hub again (tests; a new data directory).
    static void Reset();

    // Replaces the content document's text for the next start instead of the resource "data"
    // (tests, benchmarks). An empty optional goes back to the resource.
    static void SetContentTextForNextStart(std::optional<std::string> text);

    // --- the four records ---
    static const BaseDataObject& BaseData();
    static PlayerPrefsDataObject& PlayerData();
    // Replaces the player record (null is refused with "Data is null").
    static void SetPlayerData(std::unique_ptr<PlayerPrefsDataObject> data);
    static const GameSettingsDataObject& GameSettings();
    // Replaces the audio settings and saves gs.dat when they changed.
    static void SetGameSettings(const GameSettingsDataObject& settings);
    static void SetEnableMusic(bool enabled);
    static void SetEnableSounds(bool enabled);
    static void SetEnableVibration(bool enabled);
    static NetworkDataObject& NetworkData();

    // --- saving and loading ---
    // Saves the player record. The record is written to JSON here, on the calling (main)
    // thread; encrypting it and writing pp.dat (after keeping the previous good save as
    // pp.dat.bak) happen on the save worker. Saves that queue up while one is being written are
    // coalesced: only the newest is written. With background saves off (the default; tests and
    // tools) this waits for the write and returns whether it succeeded; with them on it returns
    // once the save is queued, and a failure is reported by SaveFailures(). A failed write is
    // logged (veryImportant, Error) and leaves the old file as it was; the next save tries again.
    static bool SavePlayerPrefs();
    // Whether SavePlayerPrefs returns before the file is written. The game turns it on.
    static void SetBackgroundSaves(bool enabled);
    // Waits for the save being written and any queued one; true when the last write succeeded
    // (or nothing was ever written). Pausing and quitting call it, so a save asked for then is
    // on disk before the process may be stopped.
    static bool FlushSaves();
    // How many writes of pp.dat have failed in this process, and the last reason.
    static int SaveFailures();
    static std::string LastSaveError();
    // Reads pp.dat; see the recovery rules at the top. Always leaves a usable player record.
    static void LoadPlayerPrefs();
    static bool SaveGameSettings();
    static void LoadGameSettings();
    // NetworkData = the shipped defaults (text resource "NetworkData").
    static void LoadNetworkSettings();

    // The encrypted text SavePlayerPrefs writes (after refreshing the saved lists and the
    // balances); empty with a logged error when the cipher refuses.
    static std::string EncodePlayerPrefs();
    // The JSON text of the player record, before encryption.
    static std::string PlayerPrefsJson();

    // --- remote configuration ---
    // The address of the remote configuration document; defaults to the build setting
    // RemoteConfigUrl. Set by the app from --remote-config. Empty: no download.
    static void SetRemoteConfigUrl(std::string url);
    static const std::string& RemoteConfigUrl();
    // Downloads the remote configuration document and merges it into NetworkData, then emits
    // ADRewardedAvailabilityEvent; on any failure logs and keeps the values in use. Started by
    // the game's loading routine as a routine of its own; never blocks a frame.
    static Routine GetNetworkData();

    // The file names of the save, in the data directory.
    static constexpr std::string_view PlayerPrefsFileName = "pp.dat";
    static constexpr std::string_view BackupFileName = "pp.dat.bak";
    static constexpr std::string_view GameSettingsFileName = "gs.dat";
    static constexpr std::string_view CorruptFilePrefix = "pp.dat.corrupt-";
    static constexpr std::string_view CorruptBackupPrefix = "pp.dat.bak.corrupt-";

private:
    // Reads and decrypts one save file into `out`; false and the reason on any failure.
    static bool ReadSave(const std::string& path, PlayerPrefsDataObject& out, std::string& text,
                         std::string& error);
    // Moves an unreadable save file aside as <prefix><time> instead of overwriting it.
    static void KeepCorruptFileAside(const std::string& path, std::string_view prefix);
    static void EnsureStarted();

    static inline bool _started = false;
    static inline bool _starting = false;
    static inline std::unique_ptr<BaseDataObject> _baseData;
    static inline std::unique_ptr<PlayerPrefsDataObject> _playerData;
    static inline std::unique_ptr<GameSettingsDataObject> _gameSettings;
    static inline std::unique_ptr<NetworkDataObject> _networkData;
    static inline std::string _playerPrefsPath;
    static inline std::string _gameSettingsPath;
    static inline std::string _backupPath;
    static inline bool _backgroundSaves = false;
    static inline std::vector<std::string> _contentErrors;
    static inline std::optional<std::string> _contentTextOverride;
    static inline std::optional<std::string> _remoteConfigUrl;
};
