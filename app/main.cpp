// glasswright: the command line, the choice of backend, and the frame loop.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/Backend.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/World.h"
#include "platform/headless/HeadlessBackend.h"

namespace {

struct Options {
    bool Headless = false;
    int64_t Frames = 0;
    std::string DataDir;
    uint64_t Seed = 0;
    bool SeedGiven = false;
};

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Glasswright: run a glass workshop, turn sand into glass."};
    app.set_version_flag("--version", "glasswright 0.1.0");
    Options options;
    app.add_flag("--headless", options.Headless, "Run the real game loop without window or audio device");
    app.add_option("--frames", options.Frames, "Stop after N frames (0: run until quit)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--data-dir", options.DataDir, "Per-user data directory (saves, settings, log)");
    app.add_option("--seed", options.Seed, "Fix the random source")->each([&](const std::string&) {
        options.SeedGiven = true;
    });

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        std::fputs(app.help().c_str(), stderr);
        return 2;
    }

    if (options.SeedGiven) Random::InitState(options.Seed);

    World world;
    world.TargetFrameRate = 30;
    std::unique_ptr<Backend> backend = std::make_unique<HeadlessBackend>();
    if (!options.Headless) {
        PlatformLog::Write(LogLevel::Info, "The window comes with the desktop backend; running headless.");
    }
    if (!backend->Start(world)) return 1;
    const int64_t frames = RunFrameLoop(world, *backend, options.Frames);
    backend->Shutdown(world);
    PlatformLog::Write(LogLevel::Info, "Ran " + std::to_string(frames) + " frames (" + backend->Name() + ").");
    return 0;
}
