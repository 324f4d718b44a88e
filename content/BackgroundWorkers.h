// Threads that make resources at start-up in the background (sounds, pattern textures), so
// start-up does not wait for them. Each is joined when the program ends; the work it was given
// holds what it makes, so that outlives the registries.
#pragma once

#include <functional>
#include <thread>
#include <utility>
#include <vector>

class BackgroundWorkers {
public:
    BackgroundWorkers() = default;
    BackgroundWorkers(const BackgroundWorkers&) = delete;
    BackgroundWorkers& operator=(const BackgroundWorkers&) = delete;
    ~BackgroundWorkers() {
        for (std::thread& t : _threads) {
            if (t.joinable()) t.join();
        }
    }

    // The program's workers (main thread only).
    static BackgroundWorkers& Program() {
        static BackgroundWorkers workers;
        return workers;
    }

    void Start(std::function<void()> work) { _threads.emplace_back(std::move(work)); }

private:
    std::vector<std::thread> _threads;
};
