// The GLSL ES 3.00 sources of the desktop renderer.
//
//   Lit      meshes: "Glass" (the glass objects: see-through with a fresnel rim, reflections of
//            the workshop from a cube map, tint deepening with the path through the wall, a
//            glow while hot, blink, pattern, clip rectangle) and every other mesh shader (a
//            plain lit surface that honours "_Color", "_MainColor", "_MainTex" and "_AOTex")
//   Depth    the depth-only pass that lets transparent glass show only its nearest wall
//   Quad     batched quads in any space: interface images and text, sprites, particles, and
//            the round dots of the "Outline" material
//
// Mesh attributes: 0 position, 1 normal, 2 uv, 3 uv2. Vertex colours are data the game reads
// (pivot markers), so they are not drawn. Quad attributes: 0 position, 1 uv, 2 colour.
#pragma once

#include <string>

namespace Shaders {

inline constexpr const char* MeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec2 a_Uv;
layout(location = 3) in vec2 a_Uv2;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
out vec3 v_WorldPosition;
out vec3 v_Normal;
out vec2 v_Uv;
out vec2 v_Uv2;
void main() {
    vec4 world = u_Model * vec4(a_Position, 1.0);
    v_WorldPosition = world.xyz;
    v_Normal = u_NormalMatrix * a_Normal;
    v_Uv = a_Uv;
    v_Uv2 = a_Uv2;
    gl_Position = u_ViewProjection * world;
}
)";

// Shared by the mesh fragment shaders: the clip rectangle, and the switches each program is
// built with (MeshVariant). A shader that may discard keeps the software rasteriser from
// testing depth before shading, so only clipped meshes use the variant with GW_CLIP; and a
// texture read in a branch is paid whether the branch is taken or not, so GW_TEXTURE (the
// main texture, or the glass's pattern) and GW_AO (the occlusion texture) pick the reads at
// build time.
#define GW_FRAGMENT_COMMON                                                                  \
    "#version 300 es\n"                                                                     \
    "#ifndef GW_CLIP\n"                                                                     \
    "#define GW_CLIP 0\n"                                                                   \
    "#endif\n"                                                                              \
    "#ifndef GW_TEXTURE\n"                                                                  \
    "#define GW_TEXTURE 0\n"                                                                \
    "#endif\n"                                                                              \
    "#ifndef GW_AO\n"                                                                       \
    "#define GW_AO 0\n"                                                                     \
    "#endif\n"                                                                              \
    "precision highp float;\n"                                                              \
    "uniform vec4 _CustomClipRect;\n"                                                       \
    "void Clip() {\n"                                                                       \
    "#if GW_CLIP\n"                                                                         \
    "    if (gl_FragCoord.x < _CustomClipRect.x || gl_FragCoord.y < _CustomClipRect.y ||\n" \
    "        gl_FragCoord.x > _CustomClipRect.z || gl_FragCoord.y > _CustomClipRect.w)\n"   \
    "        discard;\n"                                                                    \
    "#endif\n"                                                                              \
    "}\n"

// The switches of a mesh program, as bits (GlRenderer keeps one program per combination).
enum MeshFeature : int { kClip = 1, kTexture = 2, kAO = 4 };
inline constexpr int kMeshVariants = 8;

// `source` built with the switches of `features`.
inline std::string MeshVariant(const char* source, int features) {
    std::string text(source);
    const std::string version = "#version 300 es\n";
    std::string defines = version;
    if (features & kClip) defines += "#define GW_CLIP 1\n";
    if (features & kTexture) defines += "#define GW_TEXTURE 1\n";
    if (features & kAO) defines += "#define GW_AO 1\n";
    return defines + text.substr(version.size());
}

inline constexpr const char* GlassFragment = GW_FRAGMENT_COMMON R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_Uv;
in vec2 v_Uv2;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;   // towards the light
uniform float u_Time;
uniform vec4 _MainColor;
uniform vec4 _MainColorPainted;
uniform float u_HasPainted;
uniform float _Reflection;
uniform vec4 _BlinkColor;
uniform float _IsBlinked;
uniform vec4 _PatternColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform sampler2D _AOTex;
uniform samplerCube u_Environment;  // the workshop around the glass, made in code
uniform float u_Heat;               // 0 cold .. 1 fresh from the furnace
uniform vec4 u_HotColor;
uniform float u_BackFaces;          // 1 while the far wall (seen from inside) is drawn
out vec4 o_Color;                   // premultiplied: blended with ONE, ONE_MINUS_SRC_ALPHA
void main() {
    Clip();
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    if (!gl_FrontFacing) n = -n;  // the inside of a hollow glass shows through
    vec4 body = u_HasPainted > 0.5 ? _MainColorPainted : _MainColor;
    body *= _Color;
    float blink = 0.0;
    if (_IsBlinked > 0.5) {
        // A clear pulse, twice a second, between the part's colour and the blink colour.
        blink = 0.5 + 0.5 * sin(u_Time * 12.566);
        body = mix(body, _BlinkColor, blink);
    }
#if GW_AO
    float ao = texture(_AOTex, v_Uv2).r;
#else
    float ao = 1.0;
#endif
    float facing = clamp(abs(dot(n, v)), 0.0, 1.0);
    // Schlick's approximation for glass (5 % straight on, a mirror at grazing angles).
    float fresnel = 0.04 + 0.96 * pow(1.0 - facing, 5.0);
    float reflection = clamp(_Reflection, 0.0, 1.0);
    vec3 r = reflect(-v, n);
    vec3 environment = texture(u_Environment, r).rgb;
    float specular = pow(clamp(dot(r, u_LightDirection), 0.0, 1.0), 90.0);
    // Light crosses the wall on a longer path at the rim: the colour deepens there. A clear
    // tint lets almost everything through; a saturated one holds more back.
    float path = 1.0 / max(facing, 0.12);
    float tintLevel = dot(body.rgb, vec3(0.299, 0.587, 0.114));
    float strength = (0.35 + 0.65 * body.a) * 0.55;
    float absorb = 1.0 - pow(clamp(tintLevel, 0.02, 0.995), path * strength);
    absorb = clamp(absorb + body.a * 0.04, 0.0, 0.96);
    float diffuse = 0.6 + 0.4 * clamp(dot(n, u_LightDirection), 0.0, 1.0);
    vec3 scattered = body.rgb * diffuse * ao * absorb;
    float mirror = fresnel * (0.35 + 0.65 * reflection) * (u_BackFaces > 0.5 ? 0.5 : 1.0);
    vec3 color = scattered + environment * mirror + specular * (0.4 + 0.6 * reflection);
    float alpha = 1.0 - (1.0 - absorb) * (1.0 - mirror);
    // Hot glass glows from within, brightest where the wall faces the viewer.
    float heat = clamp(u_Heat, 0.0, 1.0);
    heat *= heat;  // the glow fades fast as the glass cools
    if (heat > 0.0) {
        vec3 glow = mix(u_HotColor.rgb, vec3(1.0, 0.9, 0.6), 0.25 * facing);
        color = mix(color, glow * (0.55 + 0.65 * facing) + environment * mirror * 0.3, heat);
        alpha = mix(alpha, 0.9, heat);
    }
#if GW_TEXTURE
    // The pattern is paint on the surface: it covers what is behind it.
    vec4 pattern = texture(_MainTex, v_Uv);
    float cover = pattern.a * _PatternColor.a;
    vec3 paint = _PatternColor.rgb * pattern.rgb * diffuse * ao + specular * 0.3;
    color = mix(color, paint, cover);
    alpha = mix(alpha, 1.0, cover);
#endif
    if (blink > 0.0 && u_BackFaces < 0.5) {
        // The blink shows as a solid pulse of its colour on the near wall.
        color = mix(color, _BlinkColor.rgb * diffuse + specular * 0.3, blink * 0.6);
        alpha = mix(alpha, 1.0, blink * 0.6);
    }
    o_Color = vec4(color, clamp(alpha, 0.0, 1.0));
}
)";

// Depth only (the colour mask is off): fills the depth buffer for the passes that follow.
inline constexpr const char* DepthFragment = GW_FRAGMENT_COMMON R"(
out vec4 o_Color;
void main() {
    Clip();
    o_Color = vec4(0.0);
}
)";

inline constexpr const char* SurfaceFragment = GW_FRAGMENT_COMMON R"(
in vec3 v_WorldPosition;
in vec3 v_Normal;
in vec2 v_Uv;
in vec2 v_Uv2;
uniform vec3 u_CameraPosition;
uniform vec3 u_LightDirection;
uniform vec4 _Color;
uniform vec4 _MainColor;
uniform sampler2D _MainTex;
uniform sampler2D _AOTex;
uniform float u_Unlit;
out vec4 o_Color;
void main() {
    Clip();
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = _Color * _MainColor;
#if GW_TEXTURE
    albedo *= texture(_MainTex, v_Uv);
#endif
#if GW_AO
    float ao = texture(_AOTex, v_Uv2).r;
#else
    float ao = 1.0;
#endif
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    float diffuse = 0.45 + 0.55 * clamp(dot(n, u_LightDirection), 0.0, 1.0);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0) * 0.15;
    vec3 lit = u_Unlit > 0.5 ? albedo.rgb : albedo.rgb * diffuse * ao + rim;
    o_Color = vec4(lit, albedo.a);
}
)";

#undef GW_FRAGMENT_COMMON

inline constexpr const char* QuadVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec2 a_Uv;
layout(location = 2) in vec4 a_Color;
uniform mat4 u_ViewProjection;
out vec2 v_Uv;
out vec4 v_Color;
void main() {
    v_Uv = a_Uv;
    v_Color = a_Color;
    gl_Position = u_ViewProjection * vec4(a_Position, 1.0);
}
)";

// One program per QuadBatch::Mode: 0 an RGBA texture, 1 an alpha atlas (text: coverage in
// red), 2 a soft round dot (particles without a texture), 3 the colour alone (plain
// rectangles). Straight-line programs cost the software rasteriser a third of one program that
// branches on the mode; clipping is the scissor's, and a fragment without alpha is blended
// rather than discarded (no quad writes depth).
inline std::string QuadFragment(int mode) {
    return "#version 300 es\n#define QUAD_MODE " + std::to_string(mode) + "\n" + R"(
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
out vec4 o_Color;
void main() {
#if QUAD_MODE == 0
    o_Color = texture(u_Texture, v_Uv) * v_Color;
#elif QUAD_MODE == 1
    o_Color = vec4(v_Color.rgb, v_Color.a * texture(u_Texture, v_Uv).r);
#elif QUAD_MODE == 2
    float d = length(v_Uv * 2.0 - 1.0);
    o_Color = vec4(v_Color.rgb, v_Color.a * (1.0 - smoothstep(0.4, 1.0, d)));
#else
    o_Color = v_Color;
#endif
}
)";
}

}  // namespace Shaders
