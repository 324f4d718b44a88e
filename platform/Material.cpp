// Shader property ids, default queues, property storage and the material registry.
#include "platform/Material.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/Log.h"
#include "platform/Texture.h"

namespace {

// Lets the maps below be searched with a string_view without building a string.
struct NameHash {
    using is_transparent = void;
    // Stored std::string keys convert to string_view here, so a key and a searched view with the
    // same characters hash alike.
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using NameMap = std::unordered_map<std::string, int, NameHash, std::equal_to<>>;

// The two members mirror each other: Names[Ids[n]] is n. Names only grows, which keeps an id fixed
// once given.
struct PropertyTable {
    NameMap Ids;
    std::vector<std::string> Names{std::string()};  // id 0 is never handed out
};

// Built on first call, so static initialisers in other files can ask for ids too. No lock guards
// the table.
PropertyTable& Properties() {
    static PropertyTable table;
    return table;
}

NameMap& ShaderQueues() {
    static NameMap queues{{"Standard", Material::Geometry},   {"Unlit", Material::Geometry},
                          {"Glass", Material::Transparent},   {"Outline", Material::Transparent},
                          {"Sprite", Material::Transparent},  {"UI", Material::Transparent},
                          {"Particle", Material::Transparent}};
    return queues;
}

std::unordered_map<std::string, std::shared_ptr<Material>, NameHash, std::equal_to<>>& Registry() {
    static std::unordered_map<std::string, std::shared_ptr<Material>, NameHash, std::equal_to<>>
        registry;
    return registry;
}

}  // namespace

// --- Shader ---------------------------------------------------------------------------------

namespace Shader {

int PropertyToID(std::string_view name) {
    PropertyTable& table = Properties();
    if (auto it = table.Ids.find(name); it != table.Ids.end()) return it->second;
    // The id is the index the name is about to take, so it is read before the append: the first
    // name gets 1, the second 2.
    const int id = static_cast<int>(table.Names.size());
    table.Names.emplace_back(name);
    table.Ids.emplace(std::string(name), id);
    return id;
}

// The reference points into Names, and adding a new property name can move that storage. Copy the
// string to keep it.
const std::string& PropertyName(int id) {
    const PropertyTable& table = Properties();
    if (id <= 0 || id >= static_cast<int>(table.Names.size())) return table.Names[0];
    return table.Names[static_cast<size_t>(id)];
}

int DefaultRenderQueue(std::string_view shaderName) {
    const NameMap& queues = ShaderQueues();
    auto it = queues.find(shaderName);
    return it == queues.end() ? Material::Geometry : it->second;
}

// A negative queue is stored as 0, so a default never looks like the negative "unset" mark that
// materials use.
void SetDefaultRenderQueue(std::string shaderName, int queue) {
    ShaderQueues().insert_or_assign(std::move(shaderName), std::max(0, queue));
}

}  // namespace Shader

// --- ShaderProperties -------------------------------------------------------------------------

const MaterialProperty* ShaderProperties::FindProperty(int id) const {
    // Slot adds an entry only when the id is missing, so ids are unique and the first match is the
    // only one.
    for (const MaterialProperty& p : _properties) {
        if (p.Id == id) return &p;
    }
    return nullptr;
}

// Finds the entry for an id or appends one. Appending may move the list, so this reference, like a
// pointer from FindProperty, holds only until the next new property.
MaterialProperty& ShaderProperties::Slot(int id) {
    for (MaterialProperty& p : _properties) {
        if (p.Id == id) return p;
    }
    MaterialProperty& p = _properties.emplace_back();
    p.Id = id;
    return p;
}

void ShaderProperties::SetFloat(int id, float value) {
    MaterialProperty& p = Slot(id);
    p.Kind = MaterialProperty::Type::Float;
    p.Float = value;
    // Lets go of a texture the slot held under its former type, which it would otherwise keep
    // alive.
    p.Texture.reset();
}

void ShaderProperties::SetVector(int id, Vector4 value) {
    MaterialProperty& p = Slot(id);
    p.Kind = MaterialProperty::Type::Vector;
    p.Vector = value;
    p.Texture.reset();
}

// Null still takes a slot: HasProperty then says true, while GetTexture gives null just as for an
// unset id.
void ShaderProperties::SetTexture(int id, std::shared_ptr<Texture> texture) {
    MaterialProperty& p = Slot(id);
    p.Kind = MaterialProperty::Type::Texture;
    p.Texture = std::move(texture);
}

float ShaderProperties::GetFloat(int id, float fallback) const {
    const MaterialProperty* p = FindProperty(id);
    return p && p->Kind == MaterialProperty::Type::Float ? p->Float : fallback;
}

int ShaderProperties::GetInt(int id, int fallback) const {
    const MaterialProperty* p = FindProperty(id);
    // The cast drops the fraction, so 2.9 reads as 2. Integers pass through a float, which is
    // exact up to 16777216; 16777217 comes back as 16777216.
    return p && p->Kind == MaterialProperty::Type::Float ? static_cast<int>(p->Float) : fallback;
}

Vector4 ShaderProperties::GetVector(int id, Vector4 fallback) const {
    const MaterialProperty* p = FindProperty(id);
    return p && p->Kind == MaterialProperty::Type::Vector ? p->Vector : fallback;
}

std::shared_ptr<Texture> ShaderProperties::GetTexture(int id) const {
    const MaterialProperty* p = FindProperty(id);
    return p && p->Kind == MaterialProperty::Type::Texture ? p->Texture : nullptr;
}

// --- Material ---------------------------------------------------------------------------------

Material::Material(std::string shaderName, std::string name)
    : _shaderName(std::move(shaderName)), _name(std::move(name)) {}

std::shared_ptr<Material> Material::Create(std::string shaderName, std::string name) {
    return std::make_shared<Material>(std::move(shaderName), std::move(name));
}

// The copy has its own property list but points at the same textures. An unset queue stays unset,
// so the clone still follows its shader's default.
std::shared_ptr<Material> Material::Clone() const {
    return std::make_shared<Material>(*this);
}

int Material::RenderQueue() const {
    // Looked up on each call, which is how existing materials follow a changed default. A "Glass"
    // material gives 3000; after SetRenderQueue(2450) it gives 2450 and no longer counts as
    // transparent. 0 is a real queue, not "unset".
    return _renderQueue >= 0 ? _renderQueue : Shader::DefaultRenderQueue(_shaderName);
}

void Material::Register(std::string name, std::shared_ptr<Material> material) {
    if (!material) {
        PlatformLog::Write(LogLevel::Warning,
                           "Material::Register: no material given for '" + name + "'; ignored");
        return;
    }
    // Replacing drops only the registry's reference; holders of the former material keep it.
    Registry().insert_or_assign(std::move(name), std::move(material));
}

// Hands out the shared instance itself, so a change to it shows for every holder. Clone it first
// to vary one.
std::shared_ptr<Material> Material::Find(std::string_view name) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) return it->second;
    PlatformLog::Write(LogLevel::Warning,
                       "Material::Find: no material named '" + std::string(name) + "'");
    return nullptr;
}

bool Material::Exists(std::string_view name) {
    return Registry().find(name) != Registry().end();
}

// Erases through an iterator because the lookup is by string_view. An unknown name does nothing.
void Material::Unregister(std::string_view name) {
    auto& registry = Registry();
    if (auto it = registry.find(name); it != registry.end()) registry.erase(it);
}
