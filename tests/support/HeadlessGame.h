// One start of the whole game on a data directory, as the app makes it: the statics reset, the
// data hub loaded, the scene built, the headless backend started. Destroying it quits the game
// (the quit notification, the backend's shutdown) and resets the statics again. The end-to-end
// suites play it with the autoplay bot. Header-only, for the suites that link the whole game.
#pragma once

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "bot/AutoplayBot.h"
#include "content/GameScene.h"
#include "platform/Resources.h"
#include "platform/Storage.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"
#include "support/GameStatics.h"

class HeadlessGame {
public:
    // `setup` runs once the data hub has loaded, before the scene is built (the player's record
    // and the remote parameters can be changed there); `addToScene` once the scene is built,
    // before its first frame (recorders).
    explicit HeadlessGame(const std::string& dataDirectory, const std::function<void()>& setup = {},
                          const std::function<void(World&)>& addToScene = {}) {
        GameStatics::Reset();
        const char* source = std::getenv("GW_SOURCE_DIR");
        if (source) Resources::SetAssetsDirectory(std::string(source) + "/assets");
        Storage::SetDataDirectory(dataDirectory);
        GameScene::RegisterResources();
        Started = source && DataManager::Start();
        if (!Started) return;
        if (setup) setup();
        Scene = std::make_unique<::World>();
        Scene->TargetFrameRate = 30;
        GameScene::Build(*Scene);
        if (addToScene) addToScene(*Scene);
        Started = Backend.Start(*Scene);
    }
    ~HeadlessGame() {
        if (Scene) {
            Scene->NotifyQuit();
            Backend.Shutdown(*Scene);
            Scene.reset();
        }
        GameStatics::Reset();
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // The bot plays through the backend's pointer; what it prints goes to Lines unless the
    // options name their own output.
    AutoplayBot::Report Play(AutoplayBot::Options options) {
        ScriptedPointerScript pointer(Backend.Pointer());
        if (!options.Output)
            options.Output = [this](const std::string& line) { Lines += line + "\n"; };
        return RunAutoplay(*Scene, Backend, pointer, std::move(options));
    }

    bool Started = false;
    std::unique_ptr<::World> Scene;
    HeadlessBackend Backend;
    std::string Lines;  // what the bot printed
};
