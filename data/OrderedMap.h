// A map that remembers insertion order: the game's maps whose order shows on screen or in the
// save (collection, shelves, shop grids) iterate in the order their keys were first added.
// Replacing the value of a key keeps its place; erasing closes the gap.
#pragma once

#include <cstddef>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
public:
    // The JSON utility skips fields that look like maps (they have these two names).
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    // The value under `key`, or null.
    V* Find(const K& key) {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = _index.find(key);
        return it == _index.end() ? nullptr : &_items[it->second].second;
    }
    bool Contains(const K& key) const { return _index.find(key) != _index.end(); }

    // Stores `value` under `key`: a new key goes last, an existing one keeps its place.
    V& Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return *existing;
        }
        _index.emplace(key, _items.size());
        _items.emplace_back(key, std::move(value));
        return _items.back().second;
    }
    // The value under `key`, added (default-constructed, last) when missing.
    V& operator[](const K& key) {
        if (V* existing = Find(key)) return *existing;
        return Set(key, V{});
    }

    // Removes `key`; the later entries move up one place. False when absent.
    bool Erase(const K& key) {
        auto it = _index.find(key);
        if (it == _index.end()) return false;
        const std::size_t at = it->second;
        _index.erase(it);
        _items.erase(_items.begin() + static_cast<std::ptrdiff_t>(at));
        for (std::size_t i = at; i < _items.size(); ++i) _index[_items[i].first] = i;
        return true;
    }
    void Clear() {
        _items.clear();
        _index.clear();
    }

    std::size_t Size() const { return _items.size(); }
    bool Empty() const { return _items.empty(); }
    // The values, in order.
    std::vector<V> Values() const {
        std::vector<V> values;
        values.reserve(_items.size());
        for (const auto& item : _items) values.push_back(item.second);
        return values;
    }

    iterator begin() { return _items.begin(); }
    iterator end() { return _items.end(); }
    const_iterator begin() const { return _items.begin(); }
    const_iterator end() const { return _items.end(); }

private:
    std::vector<value_type> _items;
    std::unordered_map<K, std::size_t, Hash> _index;
};
