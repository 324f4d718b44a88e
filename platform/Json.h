// Records to and from JSON text, the way a game engine's JSON utility does it: a record's
// declared fields map to keys of the same name, keys the text lacks keep the values the record
// already holds, enumerations are numbers, maps are skipped, output can be indented.
//
// [SECTION] Declaring a record   GW_JSON_FIELDS, GW_JSON_FIELDS_OF
// [SECTION] Reading and writing  JsonUtility::FromJson, JsonUtility::ToJson
// [SECTION] Machinery            JsonDetail (used by the templates; not called by game code)
//
// Supported field types: bool; signed and unsigned integers (range-checked on reading);
// float and double (written as the shortest text that reads back to the same value);
// std::string (UTF-8); enumerations (their integer); std::vector of any supported type;
// std::optional (null when empty); std::shared_ptr / std::unique_ptr to a record (a null pointer
// is written as a default record, as the engine did); other records. std::map and
// std::unordered_map fields are skipped even when listed, so a field list can mirror the
// record's declaration. Anything else is a compile error.
//
// Reading is strict: a value of the wrong type, an integer that does not fit its field, a
// duplicate key or bad syntax fails the whole read with one message naming the JSON path
// ("$.ColorTypesList[3].Cost.Count: expected integer, got string"); the target is then left
// untouched. Keys that no field declares are ignored.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

// [SECTION] Declaring a record -------------------------------------------------------------

namespace JsonDetail {
struct Access;
}

// Declares a record's JSON fields, in the order they are written. Put it in the record's body:
//   struct ResourceType {
//       ResourceManager::ResourceType Type = ResourceManager::ResourceType::MONEY;
//       int Count = 0;
//       GW_JSON_FIELDS(ResourceType, Type, Count)
//   };
// A record derived from another lists the base's fields it wants too (usually all, first).
#define GW_JSON_FIELDS(Type, ...)                     \
    friend struct ::JsonDetail::Access;               \
    using GwJsonSelf = Type;                          \
    static constexpr std::string_view GwJsonNames() { \
        return #__VA_ARGS__;                          \
    }                                                 \
    auto GwJsonTie() {                                \
        return std::tie(__VA_ARGS__);                 \
    }                                                 \
    auto GwJsonTie() const {                          \
        return std::tie(__VA_ARGS__);                 \
    }

// Declares the JSON fields of a type that cannot hold GW_JSON_FIELDS (it belongs to a layer
// that does not see this header, or is shared with other code). Write it at global namespace
// scope, after the type, in a header included wherever the type is read or written:
//   GW_JSON_FIELDS_OF(ResourceAmount, Type, Count)
#define GW_JSON_FIELDS_OF(Type, ...)                                                 \
    template <>                                                                      \
    struct JsonDetail::FieldsOf<Type> {                                              \
        static constexpr std::string_view Names() { return #__VA_ARGS__; }           \
        static auto Tie(Type& value) {                                               \
            return std::tie(GW_JSON_FOR_EACH(GW_JSON_MEMBER_OF_VALUE, __VA_ARGS__)); \
        }                                                                            \
        static auto Tie(const Type& value) {                                         \
            return std::tie(GW_JSON_FOR_EACH(GW_JSON_MEMBER_OF_VALUE, __VA_ARGS__)); \
        }                                                                            \
    };

// GW_JSON_FOR_EACH(m, a, b, c) gives "m(a), m(b), m(c)" (up to 256 names).
#define GW_JSON_MEMBER_OF_VALUE(field) value.field
#define GW_JSON_PARENS ()
#define GW_JSON_EXPAND(...) \
    GW_JSON_EXPAND4(GW_JSON_EXPAND4(GW_JSON_EXPAND4(GW_JSON_EXPAND4(__VA_ARGS__))))
#define GW_JSON_EXPAND4(...) \
    GW_JSON_EXPAND3(GW_JSON_EXPAND3(GW_JSON_EXPAND3(GW_JSON_EXPAND3(__VA_ARGS__))))
#define GW_JSON_EXPAND3(...) \
    GW_JSON_EXPAND2(GW_JSON_EXPAND2(GW_JSON_EXPAND2(GW_JSON_EXPAND2(__VA_ARGS__))))
#define GW_JSON_EXPAND2(...) \
    GW_JSON_EXPAND1(GW_JSON_EXPAND1(GW_JSON_EXPAND1(GW_JSON_EXPAND1(__VA_ARGS__))))
#define GW_JSON_EXPAND1(...) __VA_ARGS__
#define GW_JSON_FOR_EACH(macro, ...) \
    __VA_OPT__(GW_JSON_EXPAND(GW_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define GW_JSON_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(, GW_JSON_FOR_EACH_AGAIN GW_JSON_PARENS(macro, __VA_ARGS__))
#define GW_JSON_FOR_EACH_AGAIN() GW_JSON_FOR_EACH_STEP

// [SECTION] Machinery ------------------------------------------------------------------------

namespace JsonDetail {

// Specialised by GW_JSON_FIELDS_OF.
template <class T>
struct FieldsOf;
template <class T>
concept HasFieldsOf = requires {
    FieldsOf<T>::Names();
};

// One value of a parsed document. Numbers keep their text so a float reads back exactly.
struct Node {
    enum class Kind : std::uint8_t {
        Null,
        Boolean,
        Integer,
        Unsigned,
        Float,
        String,
        Array,
        Object
    };
    Kind Type = Kind::Null;
    bool Boolean = false;
    std::int64_t Integer = 0;    // Kind::Integer
    std::uint64_t Unsigned = 0;  // Kind::Unsigned (above the int64 range)
    std::string Text;            // Kind::String: the value; Kind::Float: the number's text
    std::string Key;             // the member's key when this node sits in an object
    std::vector<Node> Children;  // array items, or object members in document order

    // The member with this key, or null. `hint` speeds up lookups in declaration order.
    const Node* Find(std::string_view key, std::size_t& hint) const;
};

// Where a value sits in the document, printed as "$.Key[3].Other" in messages.
struct Path {
    const Path* Parent = nullptr;
    std::string_view Key;  // member key, or empty for an array index / the root
    std::size_t Index = 0;
    bool IsIndex = false;
};
std::string FormatPath(const Path& path);

// Parses JSON text into a tree. Rejects bad syntax, duplicate keys and nesting over 256 levels.
bool Parse(std::string_view text, Node& root, std::string* error);

// Scalar readers: false and a message ("<path>: expected ..., got ...") on a mismatch.
bool ReadBool(const Node& node, const Path& path, bool& out, std::string* error);
bool ReadSigned(const Node& node, const Path& path, std::int64_t min, std::int64_t max, int bits,
                std::int64_t& out, std::string* error);
bool ReadUnsigned(const Node& node, const Path& path, std::uint64_t max, int bits,
                  std::uint64_t& out, std::string* error);
bool ReadFloat(const Node& node, const Path& path, float& out, std::string* error);
bool ReadDouble(const Node& node, const Path& path, double& out, std::string* error);
bool ReadString(const Node& node, const Path& path, std::string& out, std::string* error);
bool ExpectKind(const Node& node, const Path& path, Node::Kind kind, std::string* error);

// Writes JSON text: compact, or indented with 4 spaces. Strings are escaped by nlohmann-json.
class Writer {
public:
    explicit Writer(bool pretty) : _pretty(pretty) {}
    void BeginObject();
    void Key(std::string_view key);
    void EndObject();
    void BeginArray();
    void EndArray();
    void Null();
    void Bool(bool value);
    void Signed(std::int64_t value);
    void Unsigned(std::uint64_t value);
    void Float(float value);
    void Double(double value);
    void String(std::string_view value);
    std::string Take() { return std::move(_out); }

private:
    void BeforeValue();
    void NewLine();

    std::string _out;
    std::vector<bool> _hasItems;  // one per open object or array
    std::string_view _lastKey;
    bool _pretty = false;
    bool _afterKey = false;
};

template <class T>
inline constexpr bool AlwaysFalse = false;

constexpr std::string_view TrimName(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Splits the stringised field list "A, B, C" into its names.
template <std::size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> names{};
    std::size_t index = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= list.size() && N > 0; ++i) {
        if (i == list.size() || list[i] == ',') {
            if (index < N) names[index] = TrimName(list.substr(start, i - start));
            ++index;
            start = i + 1;
        }
    }
    return names;
}

// The door into a record's declaration (GW_JSON_FIELDS makes it a friend), whichever of the
// two macros declared it.
struct Access {
    template <class T>
    static constexpr bool IsRecord = HasFieldsOf<T> || requires {
        typename T::GwJsonSelf;
    };
    template <class T>
    static constexpr bool DeclaresOwnFields = [] {
        if constexpr (HasFieldsOf<T>) {
            return true;
        } else {
            return std::is_same_v<typename T::GwJsonSelf, T>;
        }
    }();

    template <class T>
    static auto Tie(T& value) {
        if constexpr (HasFieldsOf<std::remove_const_t<T>>) {
            return FieldsOf<std::remove_const_t<T>>::Tie(value);
        } else {
            return value.GwJsonTie();
        }
    }
    template <class T>
    static constexpr std::string_view Names() {
        if constexpr (HasFieldsOf<T>) {
            return FieldsOf<T>::Names();
        } else {
            return T::GwJsonNames();
        }
    }
    template <class T>
    static constexpr std::size_t FieldCount = std::tuple_size_v<decltype(Tie(std::declval<T&>()))>;
    template <class T>
    static constexpr std::array<std::string_view, FieldCount<T>> FieldNames =
        SplitNames<FieldCount<T>>(Names<T>());
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsOwningPointer : std::false_type {};
template <class T>
struct IsOwningPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsOwningPointer<std::unique_ptr<T, D>> : std::true_type {};

template <class T>
inline constexpr bool IsMap = requires {
    typename T::key_type;
    typename T::mapped_type;
};

// Whether a value can be copied all the way down (std::vector<std::unique_ptr<X>> claims to be
// copyable but is not), which decides how FromJson keeps its target untouched on failure.
template <class T>
struct IsDeepCopyable;
template <class T, std::size_t... I>
constexpr bool FieldsDeepCopyable(std::index_sequence<I...>) {
    using Tuple = decltype(Access::Tie(std::declval<T&>()));
    return (IsDeepCopyable<std::remove_cvref_t<std::tuple_element_t<I, Tuple>>>::value && ...);
}
template <class T>
struct IsDeepCopyable {
    static constexpr bool value = [] {
        if constexpr (IsVector<T>::value || IsOptional<T>::value) {
            return IsDeepCopyable<typename T::value_type>::value;
        } else if constexpr (IsMap<T>) {
            return IsDeepCopyable<typename T::mapped_type>::value;
        } else if constexpr (IsOwningPointer<T>::value) {
            return std::is_copy_constructible_v<T>;
        } else if constexpr (Access::IsRecord<T>) {
            return std::is_copy_constructible_v<T> &&
                   FieldsDeepCopyable<T>(std::make_index_sequence<Access::FieldCount<T>>{});
        } else {
            return std::is_copy_constructible_v<T>;
        }
    }();
};

template <class T>
void Write(Writer& writer, const T& value);
template <class T>
bool Read(const Node& node, const Path& path, T& out, std::string* error);

template <class T, std::size_t... I>
void WriteFields(Writer& writer, const T& value, std::index_sequence<I...>) {
    const auto fields = Access::Tie(value);
    constexpr auto& names = Access::FieldNames<T>;
    auto one = [&](std::string_view name, const auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (!IsMap<F>) {
            writer.Key(name);
            Write(writer, field);
        }
    };
    (one(names[I], std::get<I>(fields)), ...);
}

template <class T, std::size_t... I>
bool ReadFields(const Node& node, const Path& path, T& out, std::string* error,
                std::index_sequence<I...>) {
    auto fields = Access::Tie(out);
    constexpr auto& names = Access::FieldNames<T>;
    std::size_t hint = 0;
    auto one = [&](std::string_view name, auto& field) {
        using F = std::remove_cvref_t<decltype(field)>;
        if constexpr (IsMap<F>) {
            return true;
        } else {
            const Node* child = node.Find(name, hint);
            if (!child) return true;
            const Path childPath{&path, name};
            return Read(*child, childPath, field, error);
        }
    };
    return (one(names[I], std::get<I>(fields)) && ...);
}

template <class T>
void Write(Writer& writer, const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        writer.Bool(value);
    } else if constexpr (std::is_enum_v<T>) {
        Write(writer, static_cast<std::underlying_type_t<T>>(value));
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        writer.Signed(value);
    } else if constexpr (std::is_integral_v<T>) {
        writer.Unsigned(value);
    } else if constexpr (std::is_same_v<T, float>) {
        writer.Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
        writer.Double(value);
    } else if constexpr (std::is_same_v<T, std::string>) {
        writer.String(value);
    } else if constexpr (IsVector<T>::value) {
        writer.BeginArray();
        for (auto&& item : value) Write(writer, static_cast<const typename T::value_type&>(item));
        writer.EndArray();
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            Write(writer, *value);
        } else {
            writer.Null();
        }
    } else if constexpr (IsOwningPointer<T>::value) {
        using E = typename T::element_type;
        if (value) {
            Write(writer, *value);
        } else {
            Write(writer, E{});
        }
    } else if constexpr (Access::IsRecord<T>) {
        static_assert(Access::DeclaresOwnFields<T>,
                      "a record derived from a JSON record needs its own GW_JSON_FIELDS");
        writer.BeginObject();
        WriteFields(writer, value, std::make_index_sequence<Access::FieldCount<T>>{});
        writer.EndObject();
    } else {
        static_assert(AlwaysFalse<T>, "this field type has no JSON form; see platform/Json.h");
    }
}

template <class T>
bool Read(const Node& node, const Path& path, T& out, std::string* error) {
    if constexpr (std::is_same_v<T, bool>) {
        return ReadBool(node, path, out, error);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        if (!Read(node, path, raw, error)) return false;
        out = static_cast<T>(raw);
        return true;
    } else if constexpr (std::is_integral_v<T> && std::is_signed_v<T>) {
        std::int64_t v = 0;
        if (!ReadSigned(node, path, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                        static_cast<int>(sizeof(T) * 8), v, error)) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        std::uint64_t v = 0;
        if (!ReadUnsigned(node, path, std::numeric_limits<T>::max(),
                          static_cast<int>(sizeof(T) * 8), v, error)) {
            return false;
        }
        out = static_cast<T>(v);
        return true;
    } else if constexpr (std::is_same_v<T, float>) {
        return ReadFloat(node, path, out, error);
    } else if constexpr (std::is_same_v<T, double>) {
        return ReadDouble(node, path, out, error);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return ReadString(node, path, out, error);
    } else if constexpr (IsVector<T>::value) {
        // A list is replaced as a whole; its items start from their constructor's values.
        if (!ExpectKind(node, path, Node::Kind::Array, error)) return false;
        T items;
        items.reserve(node.Children.size());
        for (std::size_t i = 0; i < node.Children.size(); ++i) {
            const Path itemPath{&path, {}, i, true};
            typename T::value_type item{};
            if (!Read(node.Children[i], itemPath, item, error)) return false;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        if (node.Type == Node::Kind::Null) {
            out.reset();
            return true;
        }
        typename T::value_type value = out ? *out : typename T::value_type{};
        if (!Read(node, path, value, error)) return false;
        out = std::move(value);
        return true;
    } else if constexpr (IsOwningPointer<T>::value) {
        // A fresh object, so a record shared with other holders is never changed in place.
        using E = typename T::element_type;
        T fresh;
        if constexpr (std::is_copy_constructible_v<E>) {
            fresh = T(out ? new E(*out) : new E());
        } else {
            fresh = T(new E());
        }
        if (!Read(node, path, *fresh, error)) return false;
        out = std::move(fresh);
        return true;
    } else if constexpr (Access::IsRecord<T>) {
        static_assert(Access::DeclaresOwnFields<T>,
                      "a record derived from a JSON record needs its own GW_JSON_FIELDS");
        if (!ExpectKind(node, path, Node::Kind::Object, error)) return false;
        return ReadFields(node, path, out, error,
                          std::make_index_sequence<Access::FieldCount<T>>{});
    } else {
        static_assert(AlwaysFalse<T>, "this field type has no JSON form; see platform/Json.h");
        return false;
    }
}

}  // namespace JsonDetail

// [SECTION] Reading and writing --------------------------------------------------------------

namespace JsonUtility {

// The JSON text of a value (usually a record): compact, or indented with 4 spaces when
// `prettyPrint`. The save and settings files use the indented form. Never fails; a NaN or
// infinite float is written as 0 or the largest finite value, with a warning in the log.
template <class T>
std::string ToJson(const T& value, bool prettyPrint = false) {
    JsonDetail::Writer writer(prettyPrint);
    JsonDetail::Write(writer, value);
    return writer.Take();
}

// Reads JSON text over `out`: keys present replace their fields, fields whose key is absent keep
// what `out` holds (pass a freshly constructed record for a plain read; pass a loaded one to
// overlay a document on it). On failure returns false, puts the reason in `*error` (when given)
// and leaves `out` untouched. Called by the data layer for the content document, the save, the
// settings file and the remote configuration.
template <class T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
    JsonDetail::Node root;
    if (!JsonDetail::Parse(text, root, error)) return false;
    const JsonDetail::Path path;
    if constexpr (JsonDetail::IsDeepCopyable<T>::value) {
        T copy = out;
        if (!JsonDetail::Read(root, path, copy, error)) return false;
        out = std::move(copy);
        return true;
    } else {
        // Whether a read succeeds depends only on the text and the types, so a trial read into a
        // scratch record decides before `out` is touched.
        T scratch{};
        if (!JsonDetail::Read(root, path, scratch, error)) return false;
        return JsonDetail::Read(root, path, out, error);
    }
}

}  // namespace JsonUtility
