// The parsing and writing half of the JSON utility. nlohmann-json's SAX parser builds our own
// small tree so numbers keep their text (floats read back exactly) and duplicate keys can be
// refused; nlohmann also escapes strings for the writer.
#include "platform/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "platform/Log.h"

namespace JsonDetail {

namespace {

// Reads JSON text into a tree of Nodes, converts nodes to typed values, and writes JSON text.
// Parse feeds nlohmann's events to TreeBuilder, which grows the tree and keeps a stack of open
// containers. The Read functions then check one node at a time and, on failure, build a message
// from the Path leading to it, leaving their output untouched. Writer works as a stream: each call
// appends to one string, and a stack with one flag per open container decides commas and
// indentation.
constexpr std::size_t MaxDepth = 256;

std::string_view KindName(const Node& node) {
    switch (node.Type) {
        case Node::Kind::Null:
            return "null";
        case Node::Kind::Boolean:
            return "boolean";
        case Node::Kind::Integer:
        case Node::Kind::Unsigned:
            return "integer";
        case Node::Kind::Float:
            return "number";
        case Node::Kind::String:
            return "string";
        case Node::Kind::Array:
            return "array";
        case Node::Kind::Object:
            return "object";
    }
    return "value";
}

std::string_view KindName(Node::Kind kind) {
    Node probe;
    probe.Type = kind;
    return KindName(probe);
}

// "string", "number 2.5", "integer 7": what the document held, for messages.
std::string Describe(const Node& node) {
    std::string text(KindName(node));
    switch (node.Type) {
        case Node::Kind::Integer:
            text += ' ' + std::to_string(node.Integer);
            break;
        case Node::Kind::Unsigned:
            text += ' ' + std::to_string(node.Unsigned);
            break;
        case Node::Kind::Float:
            text += ' ' + node.Text;
            break;
        default:
            break;
    }
    return text;
}

// The false it returns lets a caller fail in one statement. A finished message looks like
// "$.size[2]: expected string, got integer 7"; error may be null.
bool Fail(std::string* error, const Path& path, std::string_view message) {
    if (error) *error = FormatPath(path) + ": " + std::string(message);
    return false;
}

bool Mismatch(std::string* error, const Path& path, std::string_view expected, const Node& node) {
    return Fail(error, path, "expected " + std::string(expected) + ", got " + Describe(node));
}

// Expects a numeric node. A float is printed with the document's own text, so 1e30 is not spelled
// out: "1e30 does not fit a 32-bit integer".
std::string DoesNotFit(const Node& node, int bits, bool isSigned) {
    std::string text = node.Type == Node::Kind::Float      ? node.Text
                       : node.Type == Node::Kind::Unsigned ? std::to_string(node.Unsigned)
                                                           : std::to_string(node.Integer);
    return text + " does not fit a " + std::to_string(bits) + "-bit " +
           (isSigned ? "integer" : "unsigned integer");
}

// Builds a Node tree from nlohmann's SAX events.
class TreeBuilder {
public:
    using json = nlohmann::json;

    // The member functions have the names and signatures nlohmann calls for a SAX handler;
    // returning false from one stops the parse. The root is filled in place and must outlive the
    // builder.
    explicit TreeBuilder(Node& root) : _root(root) {}

    bool null() { return Value(Node::Kind::Null) != nullptr; }
    bool boolean(bool value) {
        Node* node = Value(Node::Kind::Boolean);
        if (node) node->Boolean = value;
        return node != nullptr;
    }
    bool number_integer(json::number_integer_t value) {
        Node* node = Value(Node::Kind::Integer);
        if (node) node->Integer = value;
        return node != nullptr;
    }
    bool number_unsigned(json::number_unsigned_t value) {
        // nlohmann reports non-negative integers here and negative ones through number_integer.
        // Small values become Integer, so Unsigned is left for those above INT64_MAX: 7 is stored
        // as Integer, 9223372036854775808 as Unsigned. ReadSigned relies on this when it refuses
        // every Unsigned node.
        const bool fitsSigned = value <= static_cast<std::uint64_t>(INT64_MAX);
        Node* node = Value(fitsSigned ? Node::Kind::Integer : Node::Kind::Unsigned);
        if (!node) return false;
        if (fitsSigned) {
            node->Integer = static_cast<std::int64_t>(value);
        } else {
            node->Unsigned = value;
        }
        return true;
    }
    bool number_float(json::number_float_t, const json::string_t& text) {
        Node* node = Value(Node::Kind::Float);
        // The parsed double is ignored: reading the text later, straight into the wanted type,
        // avoids rounding twice.
        if (node) node->Text = text;
        return node != nullptr;
    }
    bool string(json::string_t& value) {
        Node* node = Value(Node::Kind::String);
        if (node) node->Text = std::move(value);
        return node != nullptr;
    }
    bool binary(json::binary_t&) { return Refuse("binary values are not JSON"); }
    bool start_object(std::size_t) { return Open(Node::Kind::Object); }
    bool key(json::string_t& key) {
        _pendingKey = std::move(key);
        return true;
    }
    bool end_object() {
        Node& object = *_stack.back();
        _stack.pop_back();
        return CheckDuplicateKeys(object);
    }
    bool start_array(std::size_t) { return Open(Node::Kind::Array); }
    bool end_array() {
        _stack.pop_back();
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) {
        // nlohmann's text reads "[json.exception.parse_error.101] parse error at line 1, ...".
        std::string_view what = ex.what();
        if (const auto close = what.find("] "); close != std::string_view::npos) {
            what.remove_prefix(close + 2);
        }
        // Drop nlohmann's "last read" excerpt: it quotes the document, which may be a decrypted
        // save or bytes that are not UTF-8, and messages end up in the log.
        std::string message(what);
        // For example, "invalid literal; last read: 'ab'; expected value" becomes "invalid
        // literal; expected value". The last "; expected " is searched for, since the excerpt may
        // contain the same words; without one, everything from the excerpt on is cut.
        if (const auto excerpt = message.find("; last read: "); excerpt != std::string::npos) {
            const auto expected = message.rfind("; expected ");
            message.erase(excerpt, expected != std::string::npos && expected > excerpt
                                       ? expected - excerpt
                                       : std::string::npos);
        }
        _error = "invalid JSON: " + message;
        return false;
    }

    const std::string& Error() const { return _error; }

private:
    Node* Value(Node::Kind kind) {
        Node* node = nullptr;
        if (_stack.empty()) {
            node = &_root;
        } else {
            Node& parent = *_stack.back();
            // Growing Children may move the siblings already in it. That cannot break _stack: a
            // child is added only to the innermost open container, whose earlier children are all
            // closed and no longer on the stack.
            node = &parent.Children.emplace_back();
            if (parent.Type == Node::Kind::Object) node->Key = std::move(_pendingKey);
        }
        node->Type = kind;
        return node;
    }
    bool Open(Node::Kind kind) {
        // The stack holds the containers already open, so 256 nested levels pass and the opening
        // of the 257th fails.
        if (_stack.size() >= MaxDepth) {
            return Refuse("invalid JSON: nested deeper than " + std::to_string(MaxDepth) +
                          " levels");
        }
        Node* node = Value(kind);
        _stack.push_back(node);
        return true;
    }
    bool CheckDuplicateKeys(const Node& object) {
        const auto& members = object.Children;
        if (members.size() < 2) return true;
        // Sorts views of the keys rather than the members, which keeps the document's order in the
        // tree. Equal keys end up side by side, so one pass finds them.
        std::vector<std::string_view> keys;
        keys.reserve(members.size());
        for (const Node& member : members) keys.push_back(member.Key);
        std::sort(keys.begin(), keys.end());
        const auto twin = std::adjacent_find(keys.begin(), keys.end());
        if (twin == keys.end()) return true;
        return Refuse("invalid JSON: duplicate key \"" + std::string(*twin) + "\"");
    }
    bool Refuse(std::string message) {
        _error = std::move(message);
        return false;
    }

    Node& _root;
    std::vector<Node*> _stack;  // open containers; each is the last child of the one below it
    std::string _pendingKey;
    std::string _error;
};

}  // namespace

// Searches in a ring starting at hint, and leaves hint just past a match. Members read in document
// order are then found at the first comparison: after a hit at index 0 the next search starts at
// 1. A hint equal to the count wraps to 0, an empty node skips the loop and its modulo, and a miss
// leaves hint as it was.
const Node* Node::Find(std::string_view key, std::size_t& hint) const {
    const std::size_t count = Children.size();
    for (std::size_t step = 0; step < count; ++step) {
        const std::size_t i = (hint + step) % count;
        if (Children[i].Key == key) {
            hint = i + 1;
            return &Children[i];
        }
    }
    return nullptr;
}

std::string FormatPath(const Path& path) {
    std::vector<const Path*> chain;
    // Steps link from the innermost to the root, so they are gathered first and printed in
    // reverse. A root step with no key adds nothing; below it, items, index 2 and name give
    // "$.items[2].name".
    for (const Path* p = &path; p; p = p->Parent) chain.push_back(p);
    std::string text = "$";
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Path& step = **it;
        if (step.IsIndex) {
            text += '[' + std::to_string(step.Index) + ']';
        } else if (!step.Key.empty()) {
            text += '.';
            text += step.Key;
        }
    }
    return text;
}

bool Parse(std::string_view text, Node& root, std::string* error) {
    // Built apart from root, which is replaced only after success; a failed parse leaves the
    // caller's tree as it was.
    Node tree;
    TreeBuilder builder(tree);
    bool ok = false;
    try {
        ok = nlohmann::json::sax_parse(text.data(), text.data() + text.size(), &builder);
    } catch (const std::exception& ex) {
        // sax_parse reports through parse_error; this only guards against allocation failures.
        if (error) *error = std::string("invalid JSON: ") + ex.what();
        return false;
    }
    if (!ok) {
        if (error) *error = builder.Error().empty() ? "invalid JSON" : builder.Error();
        return false;
    }
    root = std::move(tree);
    return true;
}

bool ExpectKind(const Node& node, const Path& path, Node::Kind kind, std::string* error) {
    if (node.Type == kind) return true;
    return Mismatch(error, path, KindName(kind), node);
}

bool ReadBool(const Node& node, const Path& path, bool& out, std::string* error) {
    if (node.Type != Node::Kind::Boolean) return Mismatch(error, path, "boolean", node);
    out = node.Boolean;
    return true;
}

// min and max are inclusive limits set by the caller, and bits serves the message alone. A float
// node is accepted when it is whole: 1e3 gives 1000, 2.5 is a kind mismatch, and 1e30 does not
// fit.
bool ReadSigned(const Node& node, const Path& path, std::int64_t min, std::int64_t max, int bits,
                std::int64_t& out, std::string* error) {
    switch (node.Type) {
        case Node::Kind::Integer:
            if (node.Integer < min || node.Integer > max) {
                return Fail(error, path, DoesNotFit(node, bits, true));
            }
            out = node.Integer;
            return true;
        case Node::Kind::Unsigned:
            return Fail(error, path, DoesNotFit(node, bits, true));
        case Node::Kind::Float: {
            // Written by hand as "3.0" or "1e3": fine when whole and in range.
            double value = 0;
            const auto [end, ec] =
                std::from_chars(node.Text.data(), node.Text.data() + node.Text.size(), value);
            if (ec == std::errc::result_out_of_range) {
                return Fail(error, path, DoesNotFit(node, bits, true));
            }
            if (ec != std::errc() || value != std::floor(value)) {
                return Mismatch(error, path, "integer", node);
            }
            // INT64_MAX has no exact double and rounds up to 9223372036854775808, so the
            // comparison with max alone would let that value through, and casting it would be
            // undefined. The separate upper test closes the gap.
            if (!(value >= static_cast<double>(min) && value <= static_cast<double>(max)) ||
                value >= 9223372036854775808.0) {
                return Fail(error, path, DoesNotFit(node, bits, true));
            }
            out = static_cast<std::int64_t>(value);
            return true;
        }
        default:
            return Mismatch(error, path, "integer", node);
    }
}

bool ReadUnsigned(const Node& node, const Path& path, std::uint64_t max, int bits,
                  std::uint64_t& out, std::string* error) {
    switch (node.Type) {
        case Node::Kind::Integer:
            // The sign is tested first, because -1 cast to 64 bits unsigned is
            // 18446744073709551615 and would pass a 64-bit max.
            if (node.Integer < 0 || static_cast<std::uint64_t>(node.Integer) > max) {
                return Fail(error, path, DoesNotFit(node, bits, false));
            }
            out = static_cast<std::uint64_t>(node.Integer);
            return true;
        case Node::Kind::Unsigned:
            if (node.Unsigned > max) return Fail(error, path, DoesNotFit(node, bits, false));
            out = node.Unsigned;
            return true;
        case Node::Kind::Float: {
            double value = 0;
            const auto [end, ec] =
                std::from_chars(node.Text.data(), node.Text.data() + node.Text.size(), value);
            if (ec == std::errc::result_out_of_range) {
                return Fail(error, path, DoesNotFit(node, bits, false));
            }
            if (ec != std::errc() || value != std::floor(value)) {
                return Mismatch(error, path, "integer", node);
            }
            // The same rounding as for signed values: UINT64_MAX becomes 18446744073709551616 as a
            // double, one more than the type can hold.
            if (!(value >= 0.0 && value <= static_cast<double>(max)) ||
                value >= 18446744073709551616.0) {
                return Fail(error, path, DoesNotFit(node, bits, false));
            }
            out = static_cast<std::uint64_t>(value);
            return true;
        }
        default:
            return Mismatch(error, path, "integer", node);
    }
}

namespace {

// Shared by ReadFloat and ReadDouble. Integers are accepted too and may lose digits: 16777217 read
// as a float gives 16777216. Text is parsed directly as F, so a float is rounded once from the
// decimal digits.
template <class F>
bool ReadReal(const Node& node, const Path& path, F& out, std::string* error) {
    switch (node.Type) {
        case Node::Kind::Integer:
            out = static_cast<F>(node.Integer);
            return true;
        case Node::Kind::Unsigned:
            out = static_cast<F>(node.Unsigned);
            return true;
        case Node::Kind::Float: {
            F value{};
            const char* first = node.Text.data();
            const char* last = first + node.Text.size();
            const auto [end, ec] = std::from_chars(first, last, value);
            if (ec == std::errc::result_out_of_range) {
                // Too small to represent is zero; too large is an error.
                double wide = 0;
                std::from_chars(first, last, wide);
                if (std::fabs(wide) < 1.0) {
                    out = std::signbit(wide) ? -F(0) : F(0);
                    return true;
                }
                return Fail(error, path,
                            node.Text + " does not fit a " + (sizeof(F) == 4 ? "float" : "double"));
            }
            if (ec != std::errc() || end != last) return Mismatch(error, path, "number", node);
            out = value;
            return true;
        }
        default:
            return Mismatch(error, path, "number", node);
    }
}

}  // namespace

bool ReadFloat(const Node& node, const Path& path, float& out, std::string* error) {
    return ReadReal(node, path, out, error);
}

bool ReadDouble(const Node& node, const Path& path, double& out, std::string* error) {
    return ReadReal(node, path, out, error);
}

bool ReadString(const Node& node, const Path& path, std::string& out, std::string* error) {
    if (node.Type != Node::Kind::String) return Mismatch(error, path, "string", node);
    out = node.Text;
    return true;
}

// --- Writer ----------------------------------------------------------------------------------

namespace {
void AppendQuoted(std::string& out, std::string_view text);
}

void Writer::NewLine() {
    _out += '\n';
    // Four spaces for each open container: inside an object within an array that makes 8.
    _out.append(_hasItems.size() * 4, ' ');
}

void Writer::BeforeValue() {
    // Key has already written the comma and line break for a member, so its value follows
    // directly. Array elements get them here: for [1,2] the flag is false at 1 and true at 2,
    // which puts a comma before the 2 only.
    if (_afterKey) {
        _afterKey = false;
        return;
    }
    if (_hasItems.empty()) return;  // the top-level value
    if (_hasItems.back()) _out += ',';
    _hasItems.back() = true;
    if (_pretty) NewLine();
}

void Writer::BeginObject() {
    BeforeValue();
    _out += '{';
    _hasItems.push_back(false);
}

// Needs an open object, since back() on an empty stack is undefined. The caller must not repeat a
// key within one object: Parse refuses such a text.
void Writer::Key(std::string_view key) {
    if (_hasItems.back()) _out += ',';
    _hasItems.back() = true;
    if (_pretty) NewLine();
    AppendQuoted(_out, key);
    _out += _pretty ? ": " : ":";
    // Kept for the warning in Finite. Values inside an array are reported under the last key
    // written before them.
    _lastKey = key;
    _afterKey = true;
}

void Writer::EndObject() {
    const bool hadItems = _hasItems.back();
    // Popped before the line break, so the closing brace lines up with the parent's level; an
    // empty object stays {} on one line.
    _hasItems.pop_back();
    if (_pretty && hadItems) NewLine();
    _out += '}';
}

void Writer::BeginArray() {
    BeforeValue();
    _out += '[';
    _hasItems.push_back(false);
}

void Writer::EndArray() {
    const bool hadItems = _hasItems.back();
    _hasItems.pop_back();
    if (_pretty && hadItems) NewLine();
    _out += ']';
}

void Writer::Null() {
    BeforeValue();
    _out += "null";
}

void Writer::Bool(bool value) {
    BeforeValue();
    _out += value ? "true" : "false";
}

void Writer::Signed(std::int64_t value) {
    BeforeValue();
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
}

void Writer::Unsigned(std::uint64_t value) {
    BeforeValue();
    char buffer[24];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    _out.append(buffer, end);
}

namespace {

// JSON has no NaN or infinity; writing them would make the whole file unreadable.
template <class F>
F Finite(F value, std::string_view key) {
    if (std::isfinite(value)) return value;
    // NaN becomes 0 and an infinity the limit on its side. lowest() is needed for the negative
    // one, as min() is the smallest positive normal number.
    const F replacement = std::isnan(value) ? F(0)
                          : value > 0       ? std::numeric_limits<F>::max()
                                            : std::numeric_limits<F>::lowest();
    PlatformLog::Write(LogLevel::Warning,
                       "JSON: non-finite number under key \"" + std::string(key) +
                           "\" written as " +
                           (std::isnan(value) ? "0" : "the largest finite value"));
    return replacement;
}

// Shortest text that reads back to the same value; "3.0" rather than "3" so it reads as a float.
template <class F>
void AppendReal(std::string& out, F value) {
    char buffer[40];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    out += text;
    // to_chars gives 3 for 3.0, which gets the suffix; 0.5 and 1e+20 already read as floats.
    // Finite must have run before, or a NaN would come out as nan.0.
    if (text.find_first_of(".e") == std::string_view::npos) out += ".0";
}

// Invalid UTF-8 becomes U+FFFD rather than failing the whole write.
void AppendQuoted(std::string& out, std::string_view text) {
    // Keys and most values are plain printable ASCII, which needs no escaping.
    bool plain = true;
    for (unsigned char c : text) {
        if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    // -1 asks for compact output and false leaves valid UTF-8 unescaped; the default error handler
    // would throw on invalid bytes.
    out += nlohmann::json(std::string(text))
               .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void Writer::Float(float value) {
    BeforeValue();
    // The type stays float all the way: 0.1f is written as 0.1, where a widened double would give
    // 0.10000000149011612.
    AppendReal(_out, Finite(value, _lastKey));
}

void Writer::Double(double value) {
    BeforeValue();
    AppendReal(_out, Finite(value, _lastKey));
}

void Writer::String(std::string_view value) {
    BeforeValue();
    AppendQuoted(_out, value);
}

}  // namespace JsonDetail
