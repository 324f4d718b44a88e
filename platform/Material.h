// Materials: a shader name, default values of its properties by property name, and a render
// queue; plus the process-wide table of shader property ids and the registry of shared
// materials that game code loads by name.
//
// Sections: [Shader] property ids and default queues · [ShaderProperties] the value store
// shared by materials and property blocks · [Material]
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Math.h"

class Texture;

// [Shader] --------------------------------------------------------------------------------

namespace Shader {

// The id of a shader property name ("_MainColor"); the same name always gives the same id for
// the life of the process. Game code caches ids at start; setters by name call this.
int PropertyToID(std::string_view name);
// The name behind an id; empty for an id PropertyToID never returned. Backends and logs use it.
const std::string& PropertyName(int id);

// The queue a material of this shader draws in unless it sets its own. Built in: "Standard",
// "Unlit" 2000 (opaque); "Glass", "Outline", "Sprite", "UI", "Particle" 3000 (transparent);
// any other name 2000.
int DefaultRenderQueue(std::string_view shaderName);
// Declares or changes a shader's default queue. Called by content/ at start-up; materials
// already made follow the change.
void SetDefaultRenderQueue(std::string shaderName, int queue);

}  // namespace Shader

// [ShaderProperties] ----------------------------------------------------------------------

// One property value. Colours are stored as vectors (a colour is an RGBA vector); integers as
// floats, as shaders read them.
struct MaterialProperty {
    enum class Type { Float, Vector, Texture };

    int Id = 0;
    Type Kind = Type::Float;
    float Float = 0.f;
    Vector4 Vector{0.f};
    std::shared_ptr<::Texture> Texture;
};

// Property values by id. Materials keep their defaults in one; renderers keep their overrides
// in a MaterialPropertyBlock (Renderer.h), which is one too.
class ShaderProperties {
public:
    void SetFloat(int id, float value);
    void SetFloat(std::string_view name, float value) {
        SetFloat(Shader::PropertyToID(name), value);
    }
    void SetInt(int id, int value) { SetFloat(id, static_cast<float>(value)); }
    void SetInt(std::string_view name, int value) { SetInt(Shader::PropertyToID(name), value); }
    void SetColor(int id, Color value) { SetVector(id, value); }
    void SetColor(std::string_view name, Color value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    void SetVector(int id, Vector4 value);
    void SetVector(std::string_view name, Vector4 value) {
        SetVector(Shader::PropertyToID(name), value);
    }
    // A null texture is stored as such (the shader's own default then applies).
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
        SetTexture(Shader::PropertyToID(name), std::move(texture));
    }

    // Reads give `fallback` when the property is unset or of another type.
    float GetFloat(int id, float fallback = 0.f) const;
    float GetFloat(std::string_view name, float fallback = 0.f) const {
        return GetFloat(Shader::PropertyToID(name), fallback);
    }
    int GetInt(int id, int fallback = 0) const;
    int GetInt(std::string_view name, int fallback = 0) const {
        return GetInt(Shader::PropertyToID(name), fallback);
    }
    Color GetColor(int id, Color fallback = Colors::White) const { return GetVector(id, fallback); }
    Color GetColor(std::string_view name, Color fallback = Colors::White) const {
        return GetVector(Shader::PropertyToID(name), fallback);
    }
    Vector4 GetVector(int id, Vector4 fallback = Vector4(0.f)) const;
    Vector4 GetVector(std::string_view name, Vector4 fallback = Vector4(0.f)) const {
        return GetVector(Shader::PropertyToID(name), fallback);
    }
    std::shared_ptr<Texture> GetTexture(int id) const;
    std::shared_ptr<Texture> GetTexture(std::string_view name) const {
        return GetTexture(Shader::PropertyToID(name));
    }

    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    bool HasProperty(std::string_view name) const {
        return HasProperty(Shader::PropertyToID(name));
    }
    // The stored value or null; backends resolve uniforms through this.
    const MaterialProperty* FindProperty(int id) const;
    // Every stored value, in the order first set.
    const std::vector<MaterialProperty>& Properties() const { return _properties; }
    bool IsEmpty() const { return _properties.empty(); }
    void Clear() { _properties.clear(); }

private:
    MaterialProperty& Slot(int id);

    // A handful of properties per material: a flat list beats a map.
    std::vector<MaterialProperty> _properties;
};

// [Material] ------------------------------------------------------------------------------

// A shader and its default property values. Shared between renderers through
// std::shared_ptr; a renderer's own overrides go in its property block instead.
class Material : public ShaderProperties {
public:
    // Queues of the familiar engines; a queue above 2500 is drawn as transparent.
    enum RenderQueues : int {
        Background = 1000,
        Geometry = 2000,
        AlphaTest = 2450,
        Transparent = 3000,
        Overlay = 4000,
    };
    static constexpr int TransparentThreshold = 2500;

    explicit Material(std::string shaderName, std::string name = {});
    static std::shared_ptr<Material> Create(std::string shaderName, std::string name = {});
    // A copy with the same shader, queue and values (the engine's `new Material(other)`).
    std::shared_ptr<Material> Clone() const;

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    const std::string& ShaderName() const { return _shaderName; }
    void SetShaderName(std::string shaderName) { _shaderName = std::move(shaderName); }

    // The queue set with SetRenderQueue, else the shader's default.
    int RenderQueue() const;
    // -1 returns to the shader's default. Screens call it (an interface image over 3D: 4002).
    void SetRenderQueue(int queue) { _renderQueue = queue < 0 ? -1 : queue; }
    bool IsTransparent() const { return RenderQueue() > TransparentThreshold; }

    // --- shared materials by name ---
    // Registers or replaces a material under `name`. Called by content/ at start-up.
    static void Register(std::string name, std::shared_ptr<Material> material);
    // The registered material, or null with a logged warning.
    static std::shared_ptr<Material> Find(std::string_view name);
    static bool Exists(std::string_view name);
    static void Unregister(std::string_view name);

private:
    std::string _shaderName;
    std::string _name;
    int _renderQueue = -1;
};
