// The payload reference that travels with an event: a shared, possibly null reference to a
// record that remembers the record's type, so the bus can hand each handler its typed record
// without a cast at every listener and without allocating.
//
//   EventPayload p = std::make_shared<GamePause_Message>(true);  // implicit from shared_ptr<T>
//   if (const auto* typed = p.Find<GamePause_Message>()) { ... (*typed)->IsPaused ... }
//
// It holds the std::shared_ptr<T> itself in place, so Find<T>() can return a reference to a
// real shared_ptr<T> (handlers may keep it) and copying costs what copying a shared_ptr costs.
// Types match exactly: a payload made from a derived class does not match its base.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

class EventPayload {
public:
    constexpr EventPayload() noexcept = default;
    constexpr EventPayload(std::nullptr_t) noexcept {}

    // Takes over `record`; a null record gives an empty payload.
    template <class T>
    EventPayload(std::shared_ptr<T> record) noexcept {  // NOLINT: implicit on purpose
        static_assert(!std::is_const_v<T>, "payload records are shared mutable records");
        static_assert(sizeof(std::shared_ptr<T>) <= sizeof(_storage) &&
                      alignof(std::shared_ptr<T>) <= alignof(std::shared_ptr<void>));
        if (!record) return;
        ::new (static_cast<void*>(_storage)) std::shared_ptr<T>(std::move(record));
        _ops = &kOps<T>;
    }

    EventPayload(const EventPayload& other) {
        if (other._ops) other._ops->Copy(_storage, other._storage);
        _ops = other._ops;
    }
    EventPayload(EventPayload&& other) noexcept {
        if (other._ops) other._ops->Move(_storage, other._storage);
        _ops = std::exchange(other._ops, nullptr);
    }
    EventPayload& operator=(const EventPayload& other) {
        if (this != &other) {
            EventPayload copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    EventPayload& operator=(EventPayload&& other) noexcept {
        if (this != &other) {
            Reset();
            if (other._ops) other._ops->Move(_storage, other._storage);
            _ops = std::exchange(other._ops, nullptr);
        }
        return *this;
    }
    ~EventPayload() { Reset(); }

    void Reset() noexcept {
        if (_ops) std::exchange(_ops, nullptr)->Destroy(_storage);
    }

    explicit operator bool() const noexcept { return _ops != nullptr; }

    // The held record as its own shared_ptr, or null when empty or of another type.
    template <class T>
    const std::shared_ptr<T>* Find() const noexcept {
        if (!_ops) return nullptr;
        if (_ops != &kOps<T> && *_ops->Type != typeid(T)) return nullptr;
        return std::launder(reinterpret_cast<const std::shared_ptr<T>*>(_storage));
    }
    template <class T>
    bool Holds() const noexcept {
        return Find<T>() != nullptr;
    }
    // A copy of the held record, or null when empty or of another type.
    template <class T>
    std::shared_ptr<T> As() const noexcept {
        const std::shared_ptr<T>* found = Find<T>();
        return found ? *found : nullptr;
    }

    // The held std::shared_ptr<T> for the T whose typeid is `type`, as an untyped pointer, or
    // null. For code that knows T only at run time (the bus's table); Find<T> is the typed form.
    const void* FindByType(const std::type_info& type) const noexcept {
        if (!_ops || (_ops->Type != &type && *_ops->Type != type)) return nullptr;
        return _storage;
    }

    // The raw address of the record (null when empty); identifies the shared record.
    const void* Address() const noexcept;
    // The record's type (typeid(void) when empty).
    const std::type_info& Type() const noexcept { return _ops ? *_ops->Type : typeid(void); }
    // Readable type name for log lines ("GamePause_Message", "null").
    std::string TypeName() const;

private:
    struct Ops {
        const std::type_info* Type;
        void (*Copy)(void* to, const void* from);
        void (*Move)(void* to, void* from) noexcept;  // leaves `from` destroyed
        void (*Destroy)(void* at) noexcept;
        const void* (*Address)(const void* at) noexcept;
    };

    template <class T>
    static void CopyOf(void* to, const void* from) {
        ::new (to) std::shared_ptr<T>(*std::launder(static_cast<const std::shared_ptr<T>*>(from)));
    }
    template <class T>
    static void MoveOf(void* to, void* from) noexcept {
        auto* source = std::launder(static_cast<std::shared_ptr<T>*>(from));
        ::new (to) std::shared_ptr<T>(std::move(*source));
        source->~shared_ptr();
    }
    template <class T>
    static void DestroyOf(void* at) noexcept {
        std::launder(static_cast<std::shared_ptr<T>*>(at))->~shared_ptr();
    }
    template <class T>
    static const void* AddressOf(const void* at) noexcept {
        return std::launder(static_cast<const std::shared_ptr<T>*>(at))->get();
    }
    template <class T>
    static constexpr Ops kOps{&typeid(T), &CopyOf<T>, &MoveOf<T>, &DestroyOf<T>, &AddressOf<T>};

    alignas(std::shared_ptr<void>) unsigned char _storage[sizeof(std::shared_ptr<void>)];
    const Ops* _ops = nullptr;
};

inline const void* EventPayload::Address() const noexcept {
    return _ops ? _ops->Address(_storage) : nullptr;
}

// The readable name of a type ("GamePause_Message"); used in the bus's log lines.
std::string DemangledTypeName(const std::type_info& type);
