// Camera passes, mesh draws with the game's shader properties, sprites and particles.
#include "platform/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/Camera.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Texture.h"
#include "platform/World.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GpuCache.h"
#include "platform/sdl/InterfacePainter.h"
#include "platform/sdl/QuadBatch.h"
#include "platform/sdl/Shaders.h"
#include "platform/sdl/TextAtlas.h"

namespace {

// Property ids, looked up once.
struct PropertyIds {
    int MainColor = Shader::PropertyToID("_MainColor");
    int MainColorPainted = Shader::PropertyToID("_MainColorPainted");
    int Reflection = Shader::PropertyToID("_Reflection");
    int BlinkColor = Shader::PropertyToID("_BlinkColor");
    int IsBlinked = Shader::PropertyToID("_IsBlinked");
    int PatternColor = Shader::PropertyToID("_PatternColor");
    int MainTex = Shader::PropertyToID("_MainTex");
    int Color = Shader::PropertyToID("_Color");
    int AOTex = Shader::PropertyToID("_AOTex");
    int CustomClipRect = Shader::PropertyToID("_CustomClipRect");
};

const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// The light comes from above, a little to the left, and from the viewer's side (the scene's
// cameras look along +z).
const Vector3 kLightDirection = glm::normalize(Vector3(-0.35f, 0.8f, -0.5f));

Vector4 VectorOr(const DrawItem& item, int id, Vector4 fallback) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Vector ? p->Vector : fallback;
}

float FloatOr(const DrawItem& item, int id, float fallback) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Float ? p->Float : fallback;
}

std::shared_ptr<const Texture> TextureOf(const DrawItem& item, int id) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Texture ? p->Texture : nullptr;
}

Vector3 CameraPosition(const Camera& camera) {
    return camera.transform().Position();
}

}  // namespace

GlRenderer::GlRenderer(TextAtlas* text) : _text(text) {
    _glass = std::make_unique<GlProgram>("Glass", Shaders::MeshVertex, Shaders::GlassFragment);
    _surface =
        std::make_unique<GlProgram>("Surface", Shaders::MeshVertex, Shaders::SurfaceFragment);
    _outline =
        std::make_unique<GlProgram>("Outline", Shaders::OutlineVertex, Shaders::OutlineFragment);
    _quadProgram = std::make_unique<GlProgram>("Quad", Shaders::QuadVertex, Shaders::QuadFragment);
    _valid = _glass->Valid() && _surface->Valid() && _outline->Valid() && _quadProgram->Valid();
    _cache = std::make_unique<GpuCache>();
    _quads = std::make_unique<QuadBatch>(*_quadProgram);
    _interface = std::make_unique<InterfacePainter>(*this);
    // Samplers sit on fixed units for the life of the programs.
    for (GlProgram* program : {_glass.get(), _surface.get()}) {
        program->Use();
        program->Set("_MainTex", 0);
        program->Set("_AOTex", 1);
    }
    glUseProgram(0);
}

GlRenderer::~GlRenderer() = default;

void GlRenderer::Render(World& world, int width, int height) {
    _stats = FrameStats{};
    _quads->ResetCounters();
    _cache->ResetCounters();
    _width = width;
    _height = height;
    _time = static_cast<float>(world.TimeSinceStart());
    if (_text) _text->BeginFrame();
    if (++_frame % 120 == 0) _cache->Sweep();

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(EmptyColor.r, EmptyColor.g, EmptyColor.b, EmptyColor.a);
    glClearDepthf(1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (_valid) {
        bool interfaceDrawn = false;
        for (const Camera* camera : Camera::AllCameras(world)) {
            DrawCameraPass(world, *camera, width, height);
            interfaceDrawn |= camera->IsInterface();
            ++_stats.Cameras;
        }
        // A scene without an interface camera still shows its canvas, over everything.
        if (!interfaceDrawn) _interface->Draw(world, nullptr, {});
    }
    _quads->Flush();
    glDepthMask(GL_TRUE);
    _stats.DrawCalls += _quads->DrawCalls();
    _stats.Uploads = _cache->Uploads();
}

void GlRenderer::DrawCameraPass(World& world, const Camera& camera, int width, int height) {
    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    if (camera.Clear == Camera::ClearMode::SolidColor) {
        const Color c = camera.BackgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.Clear == Camera::ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    DrawList::Collect(world, &camera, _items);
    if (camera.IsInterface()) {
        _interface->Draw(world, &camera, _items);
        return;
    }
    const Matrix4x4 viewProjection = camera.ViewProjectionMatrix();
    for (const DrawItem& item : _items) {
        switch (item.Kind) {
            case Renderer::Kind::Mesh:
                _quads->Flush();
                DrawMesh(item, camera);
                break;
            case Renderer::Kind::Sprite:
                DrawSprite(item, viewProjection);
                break;
            case Renderer::Kind::Particles:
                DrawParticles(item, camera, viewProjection);
                break;
        }
    }
    _quads->Flush();
}

void GlRenderer::DrawMesh(const DrawItem& item, const Camera& camera) {
    const auto* meshRenderer = static_cast<const MeshRenderer*>(item.Renderer);
    const GpuCache::GpuMesh* gpu = _cache->Mesh(meshRenderer->GetMesh());
    if (!gpu) return;
    const PropertyIds& ids = Ids();
    const std::string& shader = item.Material->ShaderName();
    if (shader == "Outline") {
        DrawOutline(item, camera, gpu->Vao, gpu->IndexCount);
        return;
    }
    const bool glass = shader == "Glass";
    GlProgram& program = glass ? *_glass : *_surface;
    program.Use();

    const Matrix4x4& model = item.LocalToWorld;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    program.Set("u_Model", model);
    program.Set("u_ViewProjection", camera.ViewProjectionMatrix());
    program.Set("u_NormalMatrix", normalMatrix);
    program.Set("u_CameraPosition", CameraPosition(camera));
    program.Set("u_LightDirection", kLightDirection);
    program.Set("u_Time", _time);

    const MaterialProperty* clip = DrawList::FindProperty(item, ids.CustomClipRect);
    const bool clipped = clip && clip->Kind == MaterialProperty::Type::Vector;
    program.Set("u_HasClip", clipped ? 1.f : 0.f);
    if (clipped) program.Set("_CustomClipRect", clip->Vector);
    program.Set("_Color", VectorOr(item, ids.Color, Colors::White));

    glActiveTexture(GL_TEXTURE1);
    const auto ao = TextureOf(item, ids.AOTex);
    glBindTexture(GL_TEXTURE_2D, _cache->Texture(ao));
    const auto mainTex = TextureOf(item, ids.MainTex);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _cache->Texture(mainTex));

    if (glass) {
        program.Set("_MainColor", VectorOr(item, ids.MainColor, Color(0.85f, 0.93f, 1.f, 0.45f)));
        const MaterialProperty* painted = DrawList::FindProperty(item, ids.MainColorPainted);
        const bool hasPainted = painted && painted->Kind == MaterialProperty::Type::Vector;
        program.Set("u_HasPainted", hasPainted ? 1.f : 0.f);
        if (hasPainted) program.Set("_MainColorPainted", painted->Vector);
        program.Set("_Reflection", FloatOr(item, ids.Reflection, 1.f));
        program.Set("_BlinkColor", VectorOr(item, ids.BlinkColor, Colors::White));
        program.Set("_IsBlinked", FloatOr(item, ids.IsBlinked, 0.f));
        program.Set("_PatternColor", VectorOr(item, ids.PatternColor, Colors::White));
        program.Set("u_HasPattern", mainTex ? 1.f : 0.f);
        program.Set("u_HasAO", ao ? 1.f : 0.f);
    } else {
        program.Set("_MainColor", VectorOr(item, ids.MainColor, Colors::White));
        program.Set("u_HasTexture", mainTex ? 1.f : 0.f);
        program.Set("u_HasAO", ao ? 1.f : 0.f);
        program.Set("u_Unlit", shader == "Unlit" ? 1.f : 0.f);
    }

    const bool transparent = item.IsTransparent() || glass;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    // Front faces wind clockwise on screen (left-handed space); a mirrored object flips them.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.f ? GL_CCW : GL_CW);
    if (glass || transparent) {
        glDisable(GL_CULL_FACE);  // the inside of a hollow glass shows through
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    glBindVertexArray(gpu->Vao);
    glDrawElements(GL_TRIANGLES, gpu->IndexCount, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
    ++_stats.DrawCalls;
    _stats.Triangles += gpu->IndexCount / 3;
}

void GlRenderer::DrawOutline(const DrawItem& item, const Camera& camera, unsigned vao,
                             int indexCount) {
    GlProgram& program = *_outline;
    program.Use();
    const Matrix4x4& model = item.LocalToWorld;
    program.Set("u_Model", model);
    program.Set("u_ViewProjection", camera.ViewProjectionMatrix());
    program.Set("u_NormalMatrix", glm::mat3(glm::transpose(glm::inverse(glm::mat3(model)))));
    program.Set("u_Viewport", Vector2(static_cast<float>(_width), static_cast<float>(_height)));
    const MaterialProperty* clip = DrawList::FindProperty(item, Ids().CustomClipRect);
    const bool clipped = clip && clip->Kind == MaterialProperty::Type::Vector;
    program.Set("u_HasClip", clipped ? 1.f : 0.f);
    if (clipped) program.Set("_CustomClipRect", clip->Vector);
    program.Set("_Color", VectorOr(item, Ids().Color, Colors::White));

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glBindVertexArray(vao);
    // First the mesh's own area into the stencil only, then the widened mesh where the stencil
    // is clear: what remains is a ring around the silhouette.
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    program.Set("u_OutlinePixels", 0.f);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    program.Set("u_OutlinePixels", OutlinePixels);
    glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    glDisable(GL_STENCIL_TEST);
    glBindVertexArray(0);
    _stats.DrawCalls += 2;
    _stats.Triangles += indexCount / 3 * 2;
}

void GlRenderer::DrawSprite(const DrawItem& item, const Matrix4x4& viewProjection) {
    const auto* sprite = static_cast<const SpriteRenderer*>(item.Renderer);
    QuadBatch::State state;
    state.Texture = _cache->Texture(sprite->Sprite());
    state.ViewProjection = viewProjection;
    state.DepthTest = true;
    _quads->SetState(state);
    const Vector2 size = sprite->DrawSize();
    const float hx = size.x * 0.5f, hy = size.y * 0.5f;
    const Color tint = sprite->Tint * VectorOr(item, Ids().Color, Colors::White);
    const float u0 = sprite->FlipX ? 1.f : 0.f, u1 = 1.f - u0;
    const float v0 = sprite->FlipY ? 1.f : 0.f, v1 = 1.f - v0;
    const auto corner = [&](float x, float y, float u, float v) {
        return QuadBatch::Vertex{Vector3(item.LocalToWorld * Vector4(x, y, 0.f, 1.f)),
                                 Vector2(u, v), tint};
    };
    _quads->Add(corner(-hx, -hy, u0, v0), corner(hx, -hy, u1, v0), corner(hx, hy, u1, v1),
                corner(-hx, hy, u0, v1));
}

void GlRenderer::DrawParticles(const DrawItem& item, const Camera& camera,
                               const Matrix4x4& viewProjection) {
    const auto* system = static_cast<const ParticleSystem*>(item.Renderer);
    if (system->ParticleCount() == 0) return;
    const auto texture = TextureOf(item, Ids().MainTex);
    QuadBatch::State state;
    state.Texture = _cache->Texture(texture);
    state.TextureMode = texture ? QuadBatch::Mode::Rgba : QuadBatch::Mode::SoftDot;
    state.ViewProjection = viewProjection;
    state.DepthTest = true;
    _quads->SetState(state);
    // Camera-facing quads: the camera's right and up axes span each particle.
    const Vector3 right = camera.transform().Right();
    const Vector3 up = camera.transform().Up();
    const Color tint = VectorOr(item, Ids().Color, Colors::White);
    const float scale = std::cbrt(std::fabs(glm::determinant(glm::mat3(item.LocalToWorld))));
    for (const ParticleSystem::Particle& p : system->Particles()) {
        const Vector3 centre = Vector3(item.LocalToWorld * Vector4(p.Position, 1.f));
        const float half =
            p.Size * 0.5f *
            (system->Main.Space == ParticleSystem::SimulationSpace::Local ? scale : 1.f);
        const Vector3 r = right * half, u = up * half;
        const Color c = system->ColorOf(p) * tint;
        _quads->Add({centre - r - u, {0.f, 0.f}, c}, {centre + r - u, {1.f, 0.f}, c},
                    {centre + r + u, {1.f, 1.f}, c}, {centre - r + u, {0.f, 1.f}, c});
    }
}
