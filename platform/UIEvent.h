// A list of listeners that an interface element calls when something happens to it (a click,
// a value change): `button.OnClick().AddListener([] { ... })`.
#pragma once

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Adds a listener; returns an id for RemoveListener. Null listeners are ignored (id 0).
    int AddListener(Listener listener) {
        if (!listener) return 0;
        const int id = _nextId++;
        _listeners.emplace_back(id, std::move(listener));
        return id;
    }
    void RemoveListener(int id) {
        _listeners.erase(std::remove_if(_listeners.begin(), _listeners.end(),
                                        [id](const auto& entry) { return entry.first == id; }),
                         _listeners.end());
    }
    void RemoveAllListeners() { _listeners.clear(); }
    size_t ListenerCount() const { return _listeners.size(); }

    // Calls every listener in the order added. A listener may add or remove listeners; the
    // change takes effect from the next Invoke.
    void Invoke(Args... args) const {
        const auto listeners = _listeners;
        for (const auto& entry : listeners) entry.second(args...);
    }

private:
    std::vector<std::pair<int, Listener>> _listeners;
    int _nextId = 1;
};
