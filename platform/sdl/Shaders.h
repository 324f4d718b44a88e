// The GLSL ES 3.00 sources of the desktop renderer.
//
//   Lit      meshes: "Glass" (the glass objects: fresnel rim, environment gradient, specular,
//            blink, pattern, clip rectangle) and every other mesh shader (a plain lit surface
//            that honours "_Color", "_MainColor", "_MainTex" and "_AOTex")
//   Outline  the "Outline" material: a dotted ring of fixed screen width around the mesh's
//            silhouette (the mesh's own area is masked out in the stencil buffer first)
//   Quad     batched quads in any space: interface images and text, sprites, particles
//
// Mesh attributes: 0 position, 1 normal, 2 uv, 3 uv2. Vertex colours are data the game reads
// (pivot markers), so they are not drawn. Quad attributes: 0 position, 1 uv, 2 colour.
#pragma once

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

// Shared by the lit fragment shaders: the clip rectangle and a little sky to reflect.
#define GW_FRAGMENT_COMMON                                                                  \
    "#version 300 es\n"                                                                     \
    "precision highp float;\n"                                                              \
    "uniform vec4 _CustomClipRect;\n"                                                       \
    "uniform float u_HasClip;\n"                                                            \
    "void Clip() {\n"                                                                       \
    "    if (u_HasClip > 0.5 && (gl_FragCoord.x < _CustomClipRect.x ||\n"                   \
    "        gl_FragCoord.y < _CustomClipRect.y || gl_FragCoord.x > _CustomClipRect.z ||\n" \
    "        gl_FragCoord.y > _CustomClipRect.w)) discard;\n"                               \
    "}\n"                                                                                   \
    "vec3 Environment(vec3 dir) {\n"                                                        \
    "    float up = clamp(dir.y * 0.5 + 0.5, 0.0, 1.0);\n"                                  \
    "    vec3 floorColor = vec3(0.22, 0.16, 0.12);\n"                                       \
    "    vec3 horizon = vec3(0.95, 0.86, 0.72);\n"                                          \
    "    vec3 sky = vec3(0.62, 0.78, 0.98);\n"                                              \
    "    vec3 c = up < 0.5 ? mix(floorColor, horizon, smoothstep(0.25, 0.5, up))\n"         \
    "                      : mix(horizon, sky, smoothstep(0.5, 0.9, up));\n"                \
    "    float window = smoothstep(0.88, 0.95, dir.y) * smoothstep(-0.2, 0.4, dir.x);\n"    \
    "    return c + window * 0.6;\n"                                                        \
    "}\n"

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
uniform float u_HasPattern;
uniform vec4 _Color;
uniform sampler2D _AOTex;
uniform float u_HasAO;
out vec4 o_Color;
void main() {
    Clip();
    vec3 n = normalize(v_Normal);
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    if (!gl_FrontFacing) n = -n;  // the inside of a hollow glass shows through
    vec4 body = u_HasPainted > 0.5 ? _MainColorPainted : _MainColor;
    body *= _Color;
    if (_IsBlinked > 0.5) {
        // A clear pulse, twice a second, between the part's colour and the blink colour.
        float pulse = 0.5 + 0.5 * sin(u_Time * 12.566);
        body = mix(body, _BlinkColor, pulse);
    }
    if (u_HasPattern > 0.5) {
        vec4 pattern = texture(_MainTex, v_Uv);
        float cover = pattern.a * _PatternColor.a;
        body.rgb = mix(body.rgb, _PatternColor.rgb * pattern.rgb, cover);
        body.a = max(body.a, cover);
    }
    float ao = u_HasAO > 0.5 ? texture(_AOTex, v_Uv2).r : 1.0;
    float facing = clamp(dot(n, v), 0.0, 1.0);
    float fresnel = pow(1.0 - facing, 3.0);
    float diffuse = 0.55 + 0.45 * clamp(dot(n, u_LightDirection), 0.0, 1.0);
    vec3 r = reflect(-v, n);
    float reflection = clamp(_Reflection, 0.0, 1.0);
    vec3 environment = Environment(r);
    float specular = pow(clamp(dot(r, u_LightDirection), 0.0, 1.0), 60.0);
    vec3 color = body.rgb * diffuse * ao;
    color = mix(color, environment, fresnel * (0.25 + 0.5 * reflection));
    color += specular * (0.35 + 0.65 * reflection);
    // Glass is see-through where it faces the viewer and dense at its rim.
    float alpha = clamp(body.a * (0.55 + 0.45 * fresnel) + specular * reflection, 0.0, 1.0);
    o_Color = vec4(color, alpha);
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
uniform float u_HasTexture;
uniform sampler2D _AOTex;
uniform float u_HasAO;
uniform float u_Unlit;
out vec4 o_Color;
void main() {
    Clip();
    vec3 n = normalize(v_Normal);
    if (!gl_FrontFacing) n = -n;
    vec4 albedo = _Color * _MainColor;
    if (u_HasTexture > 0.5) albedo *= texture(_MainTex, v_Uv);
    float ao = u_HasAO > 0.5 ? texture(_AOTex, v_Uv2).r : 1.0;
    vec3 v = normalize(u_CameraPosition - v_WorldPosition);
    float diffuse = 0.45 + 0.55 * clamp(dot(n, u_LightDirection), 0.0, 1.0);
    float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 4.0) * 0.15;
    vec3 lit = u_Unlit > 0.5 ? albedo.rgb : albedo.rgb * diffuse * ao + rim;
    o_Color = vec4(lit, albedo.a);
}
)";

// The mesh pushed outwards on screen along its normals by u_OutlinePixels.
inline constexpr const char* OutlineVertex = R"(#version 300 es
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
uniform mat4 u_Model;
uniform mat4 u_ViewProjection;
uniform mat3 u_NormalMatrix;
uniform vec2 u_Viewport;
uniform float u_OutlinePixels;
void main() {
    vec4 clip = u_ViewProjection * (u_Model * vec4(a_Position, 1.0));
    vec4 normal = u_ViewProjection * vec4(normalize(u_NormalMatrix * a_Normal), 0.0);
    vec2 direction = normal.xy;
    float length2 = dot(direction, direction);
    direction = length2 > 1e-10 ? direction * inversesqrt(length2) : vec2(0.0);
    clip.xy += direction * u_OutlinePixels * 2.0 / u_Viewport * clip.w;
    gl_Position = clip;
}
)";

inline constexpr const char* OutlineFragment = GW_FRAGMENT_COMMON R"(
uniform vec4 _Color;
out vec4 o_Color;
void main() {
    Clip();
    // Dots: every other 3-pixel cell of the screen along the ring.
    vec2 cell = floor(gl_FragCoord.xy / 3.0);
    if (mod(cell.x + cell.y, 2.0) > 0.5) discard;
    o_Color = _Color;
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

// u_Mode: 0 an RGBA texture, 1 an alpha atlas (text: coverage in red), 2 a soft round dot
// (particles without a texture).
inline constexpr const char* QuadFragment = R"(#version 300 es
precision mediump float;
in vec2 v_Uv;
in vec4 v_Color;
uniform sampler2D u_Texture;
uniform int u_Mode;
uniform vec4 u_ClipRect;
uniform float u_HasClip;
out vec4 o_Color;
void main() {
    if (u_HasClip > 0.5 && (gl_FragCoord.x < u_ClipRect.x || gl_FragCoord.y < u_ClipRect.y ||
        gl_FragCoord.x > u_ClipRect.z || gl_FragCoord.y > u_ClipRect.w)) discard;
    vec4 c;
    if (u_Mode == 1) {
        c = vec4(v_Color.rgb, v_Color.a * texture(u_Texture, v_Uv).r);
    } else if (u_Mode == 2) {
        float d = length(v_Uv * 2.0 - 1.0);
        c = vec4(v_Color.rgb, v_Color.a * (1.0 - smoothstep(0.4, 1.0, d)));
    } else {
        c = texture(u_Texture, v_Uv) * v_Color;
    }
    if (c.a <= 0.002) discard;
    o_Color = c;
}
)";

}  // namespace Shaders
