// GPU copies of the engine's meshes and textures, uploaded on first use and again only when
// the resource's version counter moves. Entries are keyed by the resource and hold a weak
// reference, so a new resource at a freed one's address is never mistaken for it.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

class Mesh;
class Texture;

class GpuCache {
public:
    struct GpuMesh {
        unsigned Vao = 0;
        unsigned Vbo = 0;
        unsigned Ibo = 0;
        int IndexCount = 0;
        size_t VertexBytes = 0;  // allocated sizes, reused when an update fits
        size_t IndexBytes = 0;
        uint64_t Version = 0;
        bool Dynamic = false;
        bool HasNormals = false;
        bool HasUv = false;
        std::weak_ptr<const Mesh> Source;
    };

    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The uploaded mesh, re-uploaded when its version moved; null for a mesh with nothing to
    // draw (no vertices, no valid triangles).
    const GpuMesh* Mesh(const std::shared_ptr<const ::Mesh>& mesh);
    // The GL texture for `texture`; the 1×1 white texture for null.
    unsigned Texture(const std::shared_ptr<const ::Texture>& texture);
    unsigned WhiteTexture() const { return _white; }

    // Frees the copies of resources that no longer exist. Called by the renderer now and then.
    void Sweep();

    // Uploads since the last ResetCounters (the benchmark reports them).
    int Uploads() const { return _uploads; }
    void ResetCounters() { _uploads = 0; }
    size_t MeshCount() const { return _meshes.size(); }

private:
    struct GpuTexture {
        unsigned Id = 0;
        uint64_t Version = 0;
        std::weak_ptr<const ::Texture> Source;
    };

    void Upload(GpuMesh& gpu, const ::Mesh& mesh);
    static void Free(GpuMesh& gpu);

    std::unordered_map<const ::Mesh*, GpuMesh> _meshes;
    std::unordered_map<const ::Texture*, GpuTexture> _textures;
    unsigned _white = 0;
    int _uploads = 0;
};
