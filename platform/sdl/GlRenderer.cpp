// Camera passes, mesh draws with the game's shader properties, sprites and particles.
#include "platform/sdl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/Camera.h"
#include "platform/Mesh.h"
#include "platform/ParticleSystem.h"
#include "platform/Texture.h"
#include "platform/World.h"
#include "platform/sdl/EnvironmentMap.h"
#include "platform/sdl/GlProgram.h"
#include "platform/sdl/GpuCache.h"
#include "platform/sdl/InterfacePainter.h"
#include "platform/sdl/QuadBatch.h"
#include "platform/sdl/Shaders.h"
#include "platform/sdl/TextAtlas.h"

namespace {

// Property ids, looked up once.
struct PropertyIds {
    // Each initialiser runs when Ids() builds its one static instance, so drawing compares
    // integers and does not look names up again.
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
    int Heat = Shader::PropertyToID("_Heat");
    int HotColor = Shader::PropertyToID("_HotColor");
    int ColdColor = Shader::PropertyToID("_ColdColor");
};

// The static is built on the first call, not at program start, so PropertyToID is not run during
// the start-up of globals on account of this file.
const PropertyIds& Ids() {
    static const PropertyIds ids;
    return ids;
}

// The light comes from above, a little to the left, and from the viewer's side (the scene's
// cameras look along +z).
const Vector3 kLightDirection = glm::normalize(Vector3(-0.35f, 0.8f, -0.5f));

// A property of another type counts as unset: a float stored under a colour's id gives the
// fallback, and the wrong member is not read.
Vector4 VectorOr(const DrawItem& item, int id, Vector4 fallback) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Vector ? p->Vector : fallback;
}

float FloatOr(const DrawItem& item, int id, float fallback) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Float ? p->Float : fallback;
}

// Null stands for both unset and not a texture. DrawMesh turns that null into a cleared feature
// bit, which selects a program variant without the texture.
std::shared_ptr<const Texture> TextureOf(const DrawItem& item, int id) {
    const MaterialProperty* p = DrawList::FindProperty(item, id);
    return p && p->Kind == MaterialProperty::Type::Texture ? p->Texture : nullptr;
}

Vector3 CameraPosition(const Camera& camera) {
    return camera.transform().Position();
}

// How hot a glass part is: "_Heat" when set; otherwise how near its colour lies to the hot
// end of the line from "_HotColor" to "_ColdColor" (a part cools along that line). Colours
// off the line (any colour of the catalogue) are cold.
float HeatOf(const DrawItem& item, Vector4 body) {
    const PropertyIds& ids = Ids();
    const MaterialProperty* heat = DrawList::FindProperty(item, ids.Heat);
    // An explicit heat wins over the colours and is clamped to 0..1. A "_Heat" of another type is
    // ignored and the colours decide.
    if (heat && heat->Kind == MaterialProperty::Type::Float)
        return std::clamp(heat->Float, 0.f, 1.f);
    const MaterialProperty* hot = DrawList::FindProperty(item, ids.HotColor);
    const MaterialProperty* cold = DrawList::FindProperty(item, ids.ColdColor);
    if (!hot || !cold || hot->Kind != MaterialProperty::Type::Vector ||
        cold->Kind != MaterialProperty::Type::Vector)
        return 0.f;
    // Alpha is dropped, so only red, green and blue place the part on the line. With hot (1,0,0),
    // cold (0,0,0) and body (0.25,0,0), t is 0.75, off is 0 and the heat is 0.25.
    const Vector3 a(hot->Vector), b(cold->Vector), c(body);
    const Vector3 line = b - a;
    const float length2 = glm::dot(line, line);
    // Equal hot and cold colours leave no line to measure along; returning here also avoids
    // dividing by zero.
    if (length2 < 1e-6f) return 0.f;
    // The clamp keeps the nearest point between the two ends, so a colour beyond an end is
    // measured from that end and fails the distance test below unless it almost touches it.
    const float t = std::clamp(glm::dot(c - a, line) / length2, 0.f, 1.f);
    const float off = glm::length(c - (a + line * t));
    // The mix is exact to a few millionths; a catalogue colour is never this close.
    if (off > 1.5e-3f) return 0.f;
    return 1.f - t;
}

// Blended items sort after the opaque ones: glass, outlines, sprites and particles blend
// whatever their queue says.
bool Blends(const DrawItem& item) {
    // Sprites and particles return here, so the shader name is read for opaque-queue meshes only.
    if (item.IsTransparent() || item.Kind != Renderer::Kind::Mesh) return true;
    const std::string& shader = item.Material->ShaderName();
    return shader == "Glass" || shader == "Outline";
}

// True when a mesh's bounds lie wholly beyond one side of the view volume, so nothing of it
// can show. The bounds are taken a tenth larger: not every vertex write refreshes them (a poke
// of the glass, for one).
bool OutsideView(const DrawItem& item, const Matrix4x4& viewProjection) {
    // Sprites, particles and items without a mesh are never culled here.
    if (item.Kind != Renderer::Kind::Mesh || !item.Mesh) return false;
    const Bounds& bounds = item.Mesh->GetBounds();
    // The small constant gives a flat mesh, whose extent is 0 on one axis, some thickness too;
    // scaling by 1.1 alone would leave it at 0.
    const Vector3 extents = bounds.Extents * 1.1f + Vector3(1e-4f);
    // The test runs in clip space, where a point is inside when each of x, y and z lies between -w
    // and w. Nothing is divided by w, so corners behind the camera need no special case.
    const Matrix4x4 toClip = viewProjection * item.LocalToWorld;
    int beyond[6] = {};  // corners beyond each of the six planes
    for (int corner = 0; corner < 8; ++corner) {
        // The three bits of the counter choose the signs: corner 5 is binary 101 and gives (+1,
        // -1, +1).
        const Vector3 sign((corner & 1) ? 1.f : -1.f, (corner & 2) ? 1.f : -1.f,
                           (corner & 4) ? 1.f : -1.f);
        const Vector4 c = toClip * Vector4(bounds.Center + extents * sign, 1.f);
        // Each comparison adds 0 or 1. A corner at clip position (3, 0, 0, 2) has x > w and counts
        // only towards beyond[1].
        beyond[0] += c.x < -c.w;
        beyond[1] += c.x > c.w;
        beyond[2] += c.y < -c.w;
        beyond[3] += c.y > c.w;
        beyond[4] += c.z < -c.w;
        beyond[5] += c.z > c.w;
    }
    // All eight corners must be beyond the same plane. A box whose corners are split between two
    // planes is kept, so the test may keep something unseen but does not drop a box that reaches
    // into the view.
    return std::any_of(std::begin(beyond), std::end(beyond), [](int n) { return n == 8; });
}

}  // namespace

// The silhouette edges of each outlined mesh: vertices welded by position (seams of texture
// coordinates would otherwise read as edges), and each edge with the one or two triangles on
// its sides. Rebuilt when the mesh changes.
struct OutlineCache {
    // A is always the smaller index, so the direction in which a triangle runs along the edge is
    // lost.
    struct Edge {
        int A, B;         // welded vertex indices
        int Left, Right;  // triangles; Right is -1 on an open border
    };
    struct Entry {
        uint64_t Version = 0;
        // Weak, so the cache does not keep a mesh alive. It also tells a new mesh from a dead one
        // whose address, the key of Entries, has been used again.
        std::weak_ptr<const Mesh> Source;
        std::vector<int> Weld;       // vertex -> welded index
        std::vector<int> Triangles;  // welded, three per triangle
        std::vector<Edge> Edges;
        int Welded = 0;
    };
    std::unordered_map<const Mesh*, Entry> Entries;
    int Frame = 0;

    // Gives the stored topology while both the mesh and its version match, and otherwise rebuilds
    // it in place. The reference outlives later insertions, since unordered_map does not move its
    // elements, but ends when Sweep erases the entry.
    const Entry& For(const std::shared_ptr<const Mesh>& mesh) {
        Entry& entry = Entries[mesh.get()];
        if (entry.Source.lock() == mesh && entry.Version == mesh->Version()) return entry;
        // Everything is reset first, because the loops below only append and count up from zero.
        entry = Entry{};
        entry.Version = mesh->Version();
        entry.Source = mesh;
        const std::vector<Vector3>& vertices = mesh->Vertices();
        std::unordered_map<uint64_t, int> byPosition;
        entry.Weld.resize(vertices.size());
        for (size_t i = 0; i < vertices.size(); ++i) {
            // Rounds to steps of 0.0001 and keeps the low 21 bits: 0.5 becomes 5000 and -0.0001
            // becomes 2097151. Within one mesh an axis must span less than about 209.7 units for
            // different steps to keep different values.
            const auto q = [](float v) {
                return static_cast<uint64_t>(static_cast<int64_t>(std::lround(v * 1e4f)) &
                                             0x1FFFFF);
            };
            // Three 21-bit fields at bits 42, 21 and 0 fill 63 bits, so the axes cannot overlap in
            // the key.
            const uint64_t key = q(vertices[i].x) << 42 | q(vertices[i].y) << 21 | q(vertices[i].z);
            // The first vertex at a position claims the next welded index. Later ones at that
            // position find the existing entry and take its index, so Welded ends as the number of
            // distinct positions.
            auto [it, added] = byPosition.emplace(key, entry.Welded);
            if (added) ++entry.Welded;
            entry.Weld[i] = it->second;
        }
        const std::vector<int>& triangles = mesh->Triangles();
        std::unordered_map<uint64_t, int> edgeIndex;
        const int n = static_cast<int>(vertices.size());
        // The bound drops an incomplete triple at the end of the list.
        for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const int i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // Triangles that point outside the vertex array are skipped, which keeps the Weld
            // lookups below in range.
            if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) continue;
            // Numbered by what has been kept so far, not by t / 3: after a skipped triangle the
            // two differ, and Left and Right must index entry.Triangles.
            const int tri = static_cast<int>(entry.Triangles.size() / 3);
            const int w[3] = {entry.Weld[i0], entry.Weld[i1], entry.Weld[i2]};
            entry.Triangles.insert(entry.Triangles.end(), {w[0], w[1], w[2]});
            for (int e = 0; e < 3; ++e) {
                int a = w[e], b = w[(e + 1) % 3];
                // Two corners welded into one point leave an edge without length, which has no
                // direction to draw along.
                if (a == b) continue;
                // Neighbouring triangles usually run along their shared edge in opposite
                // directions. Sorting the ends makes 7 to 3 and 3 to 7 the same key, so both meet
                // in one Edge.
                if (a > b) std::swap(a, b);
                const uint64_t key = static_cast<uint64_t>(a) << 32 | static_cast<uint32_t>(b);
                auto [it, added] = edgeIndex.emplace(key, static_cast<int>(entry.Edges.size()));
                // The first triangle becomes Left and the second Right. A third one on the same
                // edge finds Right taken and is left out.
                if (added) {
                    entry.Edges.push_back({a, b, tri, -1});
                } else if (entry.Edges[static_cast<size_t>(it->second)].Right < 0) {
                    entry.Edges[static_cast<size_t>(it->second)].Right = tri;
                }
            }
        }
        return entry;
    }

    // Drops the entries of meshes that no longer exist. Without it the map would keep the topology
    // of every outlined mesh whose address is not used again.
    void Sweep() {
        for (auto it = Entries.begin(); it != Entries.end();) {
            it = it->second.Source.expired() ? Entries.erase(it) : std::next(it);
        }
    }
};

// Needs a current GL context. Programs come first because the quad batch is handed pointers to
// them. If one of them fails, _valid stays false and Render only clears the screen.
GlRenderer::GlRenderer(TextAtlas* text) : _text(text) {
    // The feature bits built in DrawMesh index the program arrays directly, so a new switch needs
    // the arrays and this check to change together.
    static_assert(Shaders::kMeshVariants == 8, "one program per switch combination");
    // Every variant of every mesh program (the depth program only clips).
    const auto build = [this](auto& programs, const char* name, const char* fragment,
                              int variants) {
        for (int features = 0; features < variants; ++features) {
            programs[static_cast<size_t>(features)] = std::make_unique<GlProgram>(
                std::string(name) + " " + std::to_string(features), Shaders::MeshVertex,
                Shaders::MeshVariant(fragment, features));
            // The loop goes on after a failure, so every broken variant reaches the log in one
            // run.
            _valid = _valid && programs[static_cast<size_t>(features)]->Valid();
        }
    };
    _valid = true;
    build(_glassPrograms, "Glass", Shaders::GlassFragment, Shaders::kMeshVariants);
    build(_surfacePrograms, "Surface", Shaders::SurfaceFragment, Shaders::kMeshVariants);
    // Only variants 0 and 1 are built. DrawMesh picks index 1 for a clipped mesh, so the clip
    // switch must stay the lowest feature bit.
    build(_depthPrograms, "Depth", Shaders::DepthFragment, 2);
    std::array<GlProgram*, QuadBatch::kModes> quadPrograms{};
    for (int mode = 0; mode < QuadBatch::kModes; ++mode) {
        auto& program = _quadPrograms[static_cast<size_t>(mode)];
        program = std::make_unique<GlProgram>("Quad " + std::to_string(mode), Shaders::QuadVertex,
                                              Shaders::QuadFragment(mode));
        _valid = _valid && program->Valid();
        // The batch receives plain pointers; _quadPrograms keeps the ownership and must not drop
        // these programs while the batch is in use.
        quadPrograms[static_cast<size_t>(mode)] = program.get();
    }
    _outlines = std::make_unique<OutlineCache>();
    _environment = EnvironmentMap::CreateWorkshopCubeMap(64);
    _cache = std::make_unique<GpuCache>();
    _quads = std::make_unique<QuadBatch>(quadPrograms);
    _interface = std::make_unique<InterfacePainter>(*this);
    // Samplers sit on fixed units for the life of the programs.
    for (int features = 0; features < Shaders::kMeshVariants; ++features) {
        for (GlProgram* program : {_glassPrograms[static_cast<size_t>(features)].get(),
                                   _surfacePrograms[static_cast<size_t>(features)].get()}) {
            // Each program stores its own uniform values and they are written to the one in use,
            // so Use() comes before Set. The numbers must match the texture units DrawMesh binds:
            // 0 for the main texture, 1 for occlusion.
            program->Use();
            program->Set("_MainTex", 0);
            program->Set("_AOTex", 1);
        }
        _glassPrograms[static_cast<size_t>(features)]->Use();
        // Only the glass programs get the cube map's unit, which DrawMesh binds just before
        // DrawGlass.
        _glassPrograms[static_cast<size_t>(features)]->Set("u_Environment", 2);
    }
    glUseProgram(0);
}

// Must run while the GL context is still current, since it deletes GL objects.
GlRenderer::~GlRenderer() {
    for (void*& fence : _fences) {
        if (fence) glDeleteSync(static_cast<GLsync>(fence));
        fence = nullptr;
    }
    if (_environment) glDeleteTextures(1, &_environment);
}

// Keeps the CPU from running far ahead of the GPU. With fences from frames 8 and 9 held, the call
// at the end of frame 10 waits for 8, moves 9 down and stores a new fence for 10. During the first
// two frames the oldest slot is still null and nothing is waited for.
void GlRenderer::WaitForEarlierFrames() {
    // The fence of the frame before last must have passed before this frame is queued.
    if (void* oldest = _fences[0]) {
        // The timeout is in nanoseconds, so the wait ends after five seconds at the latest; the
        // result is not looked at and the frame goes on. The flush bit makes sure the fence has
        // been sent to the GPU, without which it might never pass.
        glClientWaitSync(static_cast<GLsync>(oldest), GL_SYNC_FLUSH_COMMANDS_BIT,
                         GLuint64{5'000'000'000});
        glDeleteSync(static_cast<GLsync>(oldest));
    }
    _fences[0] = _fences[1];
    _fences[1] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// Draws one frame: clear, camera passes in the order AllCameras gives, the interface, a last
// flush, then the wait for the GPU. The size and time stored at the top are read again by the draw
// methods below.
void GlRenderer::Render(World& world, int width, int height) {
    _stats = FrameStats{};
    // The batch and the cache count by themselves; zeroing them here makes the totals copied into
    // _stats at the end belong to this frame alone.
    _quads->ResetCounters();
    _cache->ResetCounters();
    _width = width;
    _height = height;
    _time = static_cast<float>(world.TimeSinceStart());
    if (_text) _text->BeginFrame();
    // Once in 120 frames is enough to let go of data for dead meshes, and spares the other frames
    // a walk through the maps.
    if (++_frame % 120 == 0) {
        _cache->Sweep();
        _outlines->Sweep();
    }

    glViewport(0, 0, width, height);
    // glClear obeys the scissor rectangle and the depth mask. A scissor or a closed mask left from
    // earlier drawing would leave part of the old picture or its depth in place.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(EmptyColor.r, EmptyColor.g, EmptyColor.b, EmptyColor.a);
    glClearDepthf(1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (_valid) {
        // An opaque screen over everything hides the passes drawn before the interface's.
        const bool covered = _interface->Prepare(world, width, height);
        bool interfaceDrawn = false;
        for (const Camera* camera : Camera::AllCameras(world)) {
            // Passes ahead of the interface camera are skipped under an opaque screen but still
            // counted in Cameras. Once the interface has been drawn, later cameras lie over it and
            // are drawn as usual.
            if (covered && !interfaceDrawn && !camera->IsInterface()) {
                ++_stats.Cameras;
                continue;
            }
            DrawCameraPass(world, *camera, width, height);
            interfaceDrawn |= camera->IsInterface();
            ++_stats.Cameras;
        }
        // A scene without an interface camera still shows its canvas, over everything.
        if (!interfaceDrawn) _interface->Draw(world, nullptr, {});
    }
    // Quads may still be waiting in the batch. They must go out before DrawCalls is read, or the
    // last batch would be missing from both picture and count.
    _quads->Flush();
    glDepthMask(GL_TRUE);
    _stats.DrawCalls += _quads->DrawCalls();
    _stats.Uploads = _cache->Uploads();
    WaitForEarlierFrames();
}

// Draws one camera's view: clear as the camera asks, collect its items, then either hand them to
// the interface painter or cull, sort and draw them here.
void GlRenderer::DrawCameraPass(World& world, const Camera& camera, int width, int height) {
    glViewport(0, 0, width, height);
    // The glass or transparent draws of an earlier pass may have left depth writing off, and the
    // depth clear below would then do nothing.
    glDepthMask(GL_TRUE);
    if (camera.Clear == Camera::ClearMode::SolidColor) {
        const Color c = camera.BackgroundColor;
        glClearColor(c.r, c.g, c.b, c.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    } else if (camera.Clear == Camera::ClearMode::DepthOnly) {
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    // _items is a member refilled for each camera, so its memory is reused between passes.
    DrawList::Collect(world, &camera, _items);
    if (camera.IsInterface()) {
        _interface->Draw(world, &camera, _items);
        return;
    }
    const Matrix4x4 viewProjection = camera.ViewProjectionMatrix();
    // Opaque meshes first, nearest first; then what blends, farthest first (within the order
    // of queues and sorting orders the list gives).
    _blended.clear();
    // Opaque items are packed towards the front of the same vector. The write position never
    // passes the read position, so no unread item is overwritten; resize then cuts off the
    // leftovers.
    size_t opaque = 0;
    for (const DrawItem& item : _items) {
        if (OutsideView(item, viewProjection)) {
            ++_stats.Culled;
            continue;
        }
        if (Blends(item)) {
            _blended.push_back(item);
        } else {
            _items[opaque++] = item;
        }
    }
    _items.resize(opaque);
    // Near surfaces go first so that the depth test can reject hidden pixels behind them. The sort
    // is stable: equal queue and depth keep the order of the list.
    std::stable_sort(_items.begin(), _items.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.Queue != b.Queue) return a.Queue < b.Queue;
        return a.Depth < b.Depth;
    });
    std::stable_sort(_blended.begin(), _blended.end(), [](const DrawItem& a, const DrawItem& b) {
        // Glass and outlines may carry an opaque queue number. Raising it to Transparent puts them
        // in one group with the other blended items, so that depth can order them; a higher queue
        // still comes later.
        const int qa = std::max(a.Queue, static_cast<int>(Material::Transparent));
        const int qb = std::max(b.Queue, static_cast<int>(Material::Transparent));
        if (qa != qb) return qa < qb;
        if (a.SortingOrder != b.SortingOrder) return a.SortingOrder < b.SortingOrder;
        // The comparison is turned round here: a blended item mixes with what is already on
        // screen, so the farther one must be drawn first.
        return a.Depth > b.Depth;
    });
    _items.insert(_items.end(), _blended.begin(), _blended.end());
    for (const DrawItem& item : _items) {
        switch (item.Kind) {
            case Renderer::Kind::Mesh:
                // Sprites and particles only wait in the batch. Flushing before a mesh keeps the
                // sorted order; otherwise quads meant to lie behind this mesh would be drawn after
                // it.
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

// Chooses the program variant from the item's properties, sets its uniforms and textures, then
// draws. Outlines leave early for DrawOutline, and glass leaves for DrawGlass once its uniforms
// are set.
void GlRenderer::DrawMesh(const DrawItem& item, const Camera& camera) {
    const auto* meshRenderer = static_cast<const MeshRenderer*>(item.Renderer);
    const GpuCache::GpuMesh* gpu = _cache->Mesh(meshRenderer->GetMesh());
    if (!gpu) return;
    const PropertyIds& ids = Ids();
    const std::string& shader = item.Material->ShaderName();
    if (shader == "Outline") {
        DrawOutline(item, camera);
        return;
    }
    const bool glass = shader == "Glass";
    const PropertyIds& clipIds = Ids();
    const MaterialProperty* clip = DrawList::FindProperty(item, clipIds.CustomClipRect);
    const bool clipped = clip && clip->Kind == MaterialProperty::Type::Vector;
    const auto ao = TextureOf(item, ids.AOTex);
    const auto mainTex = TextureOf(item, ids.MainTex);
    // One bit per feature present, and the sum is the index of the variant. A mesh with only a
    // main texture gets kTexture and so a program without clipping or occlusion.
    const int features = (clipped ? Shaders::kClip : 0) | (mainTex ? Shaders::kTexture : 0) |
                         (ao ? Shaders::kAO : 0);
    // Kept in members because DrawGlass switches between these two programs for each wall.
    _glass = _glassPrograms[static_cast<size_t>(features)].get();
    _depth = _depthPrograms[clipped ? 1 : 0].get();
    GlProgram& program = glass ? *_glass : *_surfacePrograms[static_cast<size_t>(features)];
    program.Use();

    const Matrix4x4& model = item.LocalToWorld;
    // The inverse transpose keeps normals at right angles to a surface under uneven scale.
    // Stretching x by 2 turns the tangent (1,-1,0) into (2,-1,0) and the normal (1,1,0) into
    // (0.5,1,0), and their dot product is still 0.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(model)));
    program.Set("u_Model", model);
    program.Set("u_ViewProjection", camera.ViewProjectionMatrix());
    program.Set("u_NormalMatrix", normalMatrix);
    program.Set("u_CameraPosition", CameraPosition(camera));
    program.Set("u_LightDirection", kLightDirection);
    program.Set("u_Time", _time);

    if (clipped) program.Set("_CustomClipRect", clip->Vector);
    program.Set("_Color", VectorOr(item, ids.Color, Colors::White));

    // Unit 1 is bound first so that unit 0 is the active one afterwards.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, _cache->Texture(ao));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _cache->Texture(mainTex));

    if (glass) {
        const Vector4 main = VectorOr(item, ids.MainColor, Color(0.85f, 0.93f, 1.f, 0.45f));
        program.Set("_MainColor", main);
        const MaterialProperty* painted = DrawList::FindProperty(item, ids.MainColorPainted);
        const bool hasPainted = painted && painted->Kind == MaterialProperty::Type::Vector;
        program.Set("u_HasPainted", hasPainted ? 1.f : 0.f);
        if (hasPainted) program.Set("_MainColorPainted", painted->Vector);
        // A painted part is never shown hot; its heat is forced to 0 even when "_Heat" is set.
        const float heat = hasPainted ? 0.f : HeatOf(item, main);
        program.Set("u_Heat", heat);
        program.Set("u_HotColor", VectorOr(item, ids.HotColor, Color(1.f, 0.48f, 0.1f, 1.f)));
        program.Set("_Reflection", FloatOr(item, ids.Reflection, 1.f));
        program.Set("_BlinkColor", VectorOr(item, ids.BlinkColor, Colors::White));
        program.Set("_IsBlinked", FloatOr(item, ids.IsBlinked, 0.f));
        program.Set("_PatternColor", VectorOr(item, ids.PatternColor, Colors::White));
    } else {
        program.Set("_MainColor", VectorOr(item, ids.MainColor, Colors::White));
        program.Set("u_Unlit", shader == "Unlit" ? 1.f : 0.f);
    }

    // Front faces wind clockwise on screen (left-handed space); a mirrored object flips them.
    glFrontFace(glm::determinant(glm::mat3(model)) < 0.f ? GL_CCW : GL_CW);
    // The glass path sets its own blending, depth and culling state, so it leaves before the state
    // below is chosen.
    if (glass) {
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_CUBE_MAP, _environment);
        glActiveTexture(GL_TEXTURE0);
        DrawGlass(item, camera, gpu->Vao, gpu->IndexCount);
        return;
    }
    const bool transparent = item.IsTransparent();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Transparent surfaces are tested against depth but do not write it, so they cannot hide
    // blended items drawn later. Culling is off for them, which lets both sides show.
    if (transparent) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
    if (transparent) {
        glDisable(GL_CULL_FACE);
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

// Draws the glass in four calls, two per wall, so that only the nearest layer of each wall adds
// colour. DrawMesh must have chosen _glass and _depth and set the front-face direction first.
void GlRenderer::DrawGlass(const DrawItem& item, const Camera& camera, unsigned vao,
                           int indexCount) {
    // Uniforms of the glass program are set; the depth program gets the same transform.
    _depth->Use();
    _depth->Set("u_Model", item.LocalToWorld);
    _depth->Set("u_ViewProjection", camera.ViewProjectionMatrix());
    // The vertex shader is shared with the mesh programs, so it gets a normal matrix, but the
    // depth pass does no lighting and the identity will do.
    _depth->Set("u_NormalMatrix", glm::mat3(1.f));
    const MaterialProperty* clip = DrawList::FindProperty(item, Ids().CustomClipRect);
    if (clip && clip->Kind == MaterialProperty::Type::Vector)
        _depth->Set("_CustomClipRect", clip->Vector);

    glBindVertexArray(vao);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // The shader gives premultiplied colour: reflections add light, absorption hides some of
    // what lies behind.
    glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Each wall in turn: its nearest layer's depth, then its colour on exactly that layer.
    for (const GLenum culled : {GL_FRONT, GL_BACK}) {
        glCullFace(culled);
        _depth->Use();
        // With colour off, this draw only lays down depth. GL_LESS leaves the nearest layer's
        // depth in the buffer.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDepthMask(GL_FALSE);
        // The same triangles come again at the same depths, so GL_LEQUAL passes on the layer just
        // stored and rejects those behind it. Depth writing is off because the values are already
        // there.
        glDepthFunc(GL_LEQUAL);
        _glass->Use();
        _glass->Set("u_BackFaces", culled == GL_FRONT ? 1.f : 0.f);
        glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr);
    }
    glBindVertexArray(0);
    _stats.DrawCalls += 4;
    // Culling removes a triangle in one of the two walls, so it is drawn once for depth and once
    // for colour: 36 indices are 12 triangles and count as 24.
    _stats.Triangles += indexCount / 3 * 2;
}

// Works on the CPU: projects the welded vertices to pixels, finds the edges where the shape turns
// away from the viewer, and lines them with dots through the quad batch.
void GlRenderer::DrawOutline(const DrawItem& item, const Camera& camera) {
    const auto* meshRenderer = static_cast<const MeshRenderer*>(item.Renderer);
    const std::shared_ptr<const Mesh>& mesh = meshRenderer->GetMesh();
    if (!mesh) return;
    const OutlineCache::Entry& topology = _outlines->For(mesh);
    if (topology.Edges.empty()) return;

    // Welded vertices on the screen, in framebuffer pixels, with their depth.
    const Matrix4x4 toClip = camera.ViewProjectionMatrix() * item.LocalToWorld;
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    // These buffers keep their memory between calls; assign clears what the previous mesh left in
    // them.
    thread_local std::vector<Vector3> screen;
    thread_local std::vector<bool> visible;
    screen.assign(static_cast<size_t>(topology.Welded), Vector3(0.f));
    visible.assign(static_cast<size_t>(topology.Welded), false);
    const std::vector<Vector3>& vertices = mesh->Vertices();
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto welded = static_cast<size_t>(topology.Weld[i]);
        // Welded vertices share a position, so the first one projected serves for all of them.
        if (visible[welded]) continue;
        const Vector4 clip = toClip * Vector4(vertices[i], 1.f);
        // A point at or behind the camera has no usable place on the screen. It stays marked
        // invisible, and the edges that end in it are skipped below.
        if (clip.w <= 1e-5f) continue;
        screen[welded] = Vector3((clip.x / clip.w * 0.5f + 0.5f) * w,
                                 (clip.y / clip.w * 0.5f + 0.5f) * h, clip.z / clip.w);
        visible[welded] = true;
    }
    // Signed area on screen: front faces wind clockwise (negative, y up) unless mirrored.
    const bool mirrored = glm::determinant(glm::mat3(item.LocalToWorld)) < 0.f;
    const auto facesViewer = [&](int tri) {
        const int* t = &topology.Triangles[static_cast<size_t>(tri) * 3];
        const Vector3 a = screen[static_cast<size_t>(t[0])], b = screen[static_cast<size_t>(t[1])],
                      c = screen[static_cast<size_t>(t[2])];
        // Twice the signed area. For a (0,0), b (0,10), c (10,0), a clockwise turn with y up, it
        // is 0 * 0 - 10 * 10 = -100, so an unmirrored triangle faces the viewer.
        const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        return mirrored ? area > 0.f : area < 0.f;
    };
    const auto centroid = [&](int tri) {
        const int* t = &topology.Triangles[static_cast<size_t>(tri) * 3];
        return (Vector2(screen[static_cast<size_t>(t[0])]) +
                Vector2(screen[static_cast<size_t>(t[1])]) +
                Vector2(screen[static_cast<size_t>(t[2])])) /
               3.f;
    };

    // Round dots at even steps along every silhouette edge, a little outside the shape; a dot
    // too near one already placed (where edges meet) is left out.
    const float radius = std::max(1.f, OutlinePixels * 0.75f);
    const float spacing = OutlinePixels * 2.6f;
    // A cell is at least as wide as the spacing, so every dot near enough to matter lies in the
    // cell of p or one of its eight neighbours.
    const float cell = std::max(spacing, 1.f);
    thread_local std::unordered_map<uint64_t, std::vector<Vector2>> placed;
    // Emptied for each outline, so the dots of one object do not push out those of another.
    placed.clear();
    const auto cellKey = [&](int cx, int cy) {
        // The casts to 32 bits stop a negative cy from spreading its sign bits over the half that
        // holds cx.
        return static_cast<uint64_t>(static_cast<uint32_t>(cx)) << 32 | static_cast<uint32_t>(cy);
    };
    const auto farFromOthers = [&](Vector2 p) {
        // floor, not a plain cast: left of the screen -0.5 belongs to cell -1, while a cast would
        // put it into cell 0.
        const int cx = static_cast<int>(std::floor(p.x / cell));
        const int cy = static_cast<int>(std::floor(p.y / cell));
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                auto it = placed.find(cellKey(cx + dx, cy + dy));
                if (it == placed.end()) continue;
                for (const Vector2& q : it->second) {
                    // Compares squared distances: dots closer than about 0.84 of the spacing are
                    // refused. An accepted dot is stored at once, so the call both tests and
                    // places.
                    if (glm::dot(p - q, p - q) < spacing * spacing * 0.7f) return false;
                }
            }
        }
        placed[cellKey(cx, cy)].push_back(p);
        return true;
    };

    const Color color = VectorOr(item, Ids().Color, Colors::White);
    const MaterialProperty* clip = DrawList::FindProperty(item, Ids().CustomClipRect);
    QuadBatch::State state;
    state.Texture = _cache->WhiteTexture();
    state.TextureMode = QuadBatch::Mode::SoftDot;
    state.ViewProjection = Matrix4x4(1.f);
    // Maps framebuffer pixels to clip space. At a width of 800, x = 0 gives -1 and x = 800 gives
    // 800 * 2 / 800 - 1 = 1. The z scale is 0, so the dots carry no depth.
    state.ViewProjection[0][0] = 2.f / w;
    state.ViewProjection[1][1] = 2.f / h;
    state.ViewProjection[3] = Vector4(-1.f, -1.f, 0.f, 1.f);
    state.ViewProjection[2][2] = 0.f;
    if (clip && clip->Kind == MaterialProperty::Type::Vector) {
        state.Clipped = true;
        state.ClipRect = clip->Vector;
    }
    _quads->SetState(state);
    for (const OutlineCache::Edge& edge : topology.Edges) {
        if (!visible[static_cast<size_t>(edge.A)] || !visible[static_cast<size_t>(edge.B)])
            continue;
        const bool left = facesViewer(edge.Left);
        // A border edge counts when its only triangle faces the viewer. A shared edge counts when
        // exactly one of its two triangles does.
        const bool silhouette = edge.Right < 0 ? left : left != facesViewer(edge.Right);
        if (!silhouette) continue;
        const Vector2 a(screen[static_cast<size_t>(edge.A)]),
            b(screen[static_cast<size_t>(edge.B)]);
        const Vector2 along = b - a;
        const float length = glm::length(along);
        if (length < 1e-3f) continue;
        // Outwards: away from the side that faces the viewer.
        const int front = left ? edge.Left : edge.Right;
        // A unit vector at right angles to the edge, turned round when it points at the triangle.
        // For an edge along (10,0) it starts as (0,1); with the triangle above the edge it becomes
        // (0,-1).
        Vector2 outwards(-along.y / length, along.x / length);
        if (glm::dot(outwards, centroid(front) - a) > 0.f) outwards = -outwards;
        // Steps are at most half a spacing and farFromOthers thins them out. With a spacing of 5.2
        // and an edge of 50 pixels there are 20 steps of 2.5: neighbours are refused and every
        // second one, 5 pixels on, is accepted, which gives up to 11 dots.
        const int steps = std::max(1, static_cast<int>(std::ceil(length / (spacing * 0.5f))));
        for (int i = 0; i <= steps; ++i) {
            const Vector2 p =
                a + along * (static_cast<float>(i) / static_cast<float>(steps)) + outwards * radius;
            if (!farFromOthers(p)) continue;
            const Vector3 r(radius * 1.6f, 0.f, 0.f), u(0.f, radius * 1.6f, 0.f);
            const Vector3 c(p, 0.f);
            _quads->Add({c - r - u, {0.f, 0.f}, color}, {c + r - u, {1.f, 0.f}, color},
                        {c + r + u, {1.f, 1.f}, color}, {c - r + u, {0.f, 1.f}, color});
        }
    }
}

// Only queues a quad; it reaches GL when the batch is flushed, by DrawCameraPass at the latest.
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
    // Flipping swaps the texture coordinates and leaves the corners where they are, so the size
    // and position of the sprite do not change.
    const float u0 = sprite->FlipX ? 1.f : 0.f, u1 = 1.f - u0;
    const float v0 = sprite->FlipY ? 1.f : 0.f, v1 = 1.f - v0;
    const auto corner = [&](float x, float y, float u, float v) {
        // The corners are moved to world space here on the CPU, so the batch needs only the view
        // and projection.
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
    // Without a texture each particle is drawn as a soft dot.
    state.TextureMode = texture ? QuadBatch::Mode::Rgba : QuadBatch::Mode::SoftDot;
    state.ViewProjection = viewProjection;
    state.DepthTest = true;
    _quads->SetState(state);
    // Camera-facing quads: the camera's right and up axes span each particle.
    const Vector3 right = camera.transform().Right();
    const Vector3 up = camera.transform().Up();
    const Color tint = VectorOr(item, Ids().Color, Colors::White);
    // The cube root of the volume scale gives one average factor: scales of 1, 2 and 4 have the
    // determinant 8 and give 2. fabs keeps it positive for a mirrored object.
    const float scale = std::cbrt(std::fabs(glm::determinant(glm::mat3(item.LocalToWorld))));
    for (const ParticleSystem::Particle& p : system->Particles()) {
        const Vector3 centre = Vector3(item.LocalToWorld * Vector4(p.Position, 1.f));
        // Size follows the object's scale only when the system simulates in local space; otherwise
        // p.Size is used as it stands.
        const float half =
            p.Size * 0.5f *
            (system->Main.Space == ParticleSystem::SimulationSpace::Local ? scale : 1.f);
        const Vector3 r = right * half, u = up * half;
        const Color c = system->ColorOf(p) * tint;
        _quads->Add({centre - r - u, {0.f, 0.f}, c}, {centre + r - u, {1.f, 0.f}, c},
                    {centre + r + u, {1.f, 1.f}, c}, {centre - r + u, {0.f, 1.f}, c});
    }
}
