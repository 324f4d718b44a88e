// Mesh and texture uploads. A mesh's streams go one after another into one buffer
// (positions, normals, uv, uv2); absent streams read a constant instead.
#include "platform/sdl/GpuCache.h"

#include <epoxy/gl.h>

#include <cstring>
#include <vector>

#include "platform/Mesh.h"
#include "platform/Texture.h"

// Needs a current GL context, as the texture is created here. The single white texel is what
// Texture returns for a null resource.
GpuCache::GpuCache() {
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // GL's default minifying filter reads mipmaps, and this texture has only its base level, so it
    // would count as incomplete. Nearest filtering needs no further levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

// Deletes GL objects, so the context they were made in must still be current when the cache is
// destroyed.
GpuCache::~GpuCache() {
    for (auto& [key, gpu] : _meshes) Free(gpu);
    for (auto& [key, gpu] : _textures) glDeleteTextures(1, &gpu.Id);
    glDeleteTextures(1, &_white);
}

// Resets the whole entry after deleting its objects, so no stale handle, size or version survives.
// Zero handles are skipped, which covers an entry whose mesh never had anything to draw.
void GpuCache::Free(GpuMesh& gpu) {
    if (gpu.Vao) glDeleteVertexArrays(1, &gpu.Vao);
    if (gpu.Vbo) glDeleteBuffers(1, &gpu.Vbo);
    if (gpu.Ibo) glDeleteBuffers(1, &gpu.Ibo);
    gpu = GpuMesh{};
}

// The returned pointer leads into _meshes and holds until that entry is erased, either here when
// another mesh takes the address or in Sweep.
const GpuCache::GpuMesh* GpuCache::Mesh(const std::shared_ptr<const ::Mesh>& mesh) {
    if (!mesh) return nullptr;
    auto it = _meshes.find(mesh.get());
    if (it != _meshes.end() && it->second.Source.lock() != mesh) {
        // The old mesh died and a new one took its address.
        Free(it->second);
        _meshes.erase(it);
        it = _meshes.end();
    }
    if (it == _meshes.end()) {
        it = _meshes.emplace(mesh.get(), GpuMesh{}).first;
        it->second.Source = mesh;
    }
    GpuMesh& gpu = it->second;
    // A change of the dynamic flag also forces an upload, because the buffers' usage hint is
    // chosen there.
    if (gpu.Version != mesh->Version() || gpu.Dynamic != mesh->IsDynamic()) Upload(gpu, *mesh);
    return gpu.IndexCount > 0 ? &gpu : nullptr;
}

void GpuCache::Upload(GpuMesh& gpu, const ::Mesh& mesh) {
    ++_uploads;
    gpu.Version = mesh.Version();
    const size_t n = mesh.Vertices().size();
    if (n == 0 || mesh.Triangles().empty() || !mesh.TrianglesValid()) {
        // A zero count makes Mesh return null. Buffers from an earlier upload stay allocated, with
        // their sizes, for when the mesh has triangles again.
        gpu.IndexCount = 0;
        return;
    }
    // A stream counts as present only when it has one entry per vertex; a shorter one would let
    // the GPU read beyond its data.
    const bool normals = mesh.Normals().size() == n;
    const bool uv = mesh.UV().size() == n;
    const bool uv2 = mesh.UV2().size() == n;
    const size_t positionBytes = n * sizeof(Vector3);
    const size_t normalBytes = normals ? n * sizeof(Vector3) : 0;
    const size_t uvBytes = uv ? n * sizeof(Vector2) : 0;
    const size_t uv2Bytes = uv2 ? n * sizeof(Vector2) : 0;
    // With 100 vertices and all four streams, at 12 bytes per Vector3 and 8 per Vector2, normals
    // start at byte 1200, uv at 2400 and uv2 at 3200, for 4000 bytes in all.
    const size_t vertexBytes = positionBytes + normalBytes + uvBytes + uv2Bytes;
    const size_t indexBytes = mesh.Triangles().size() * sizeof(uint32_t);

    // True for a first upload, a changed set of normals or uv, a changed usage hint, or data
    // larger than the storage. A mesh going from 4000 to 3200 bytes with the same streams keeps
    // its buffers.
    const bool layoutChanged = !gpu.Vao || gpu.HasNormals != normals || gpu.HasUv != uv ||
                               gpu.Dynamic != mesh.IsDynamic() || vertexBytes > gpu.VertexBytes ||
                               indexBytes > gpu.IndexBytes;
    if (!gpu.Vao) {
        glGenVertexArrays(1, &gpu.Vao);
        glGenBuffers(1, &gpu.Vbo);
        glGenBuffers(1, &gpu.Ibo);
    }
    gpu.Dynamic = mesh.IsDynamic();
    const GLenum usage = gpu.Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // The vertex array must be bound first: it records the attribute pointers, the enabled arrays
    // and the index buffer bound below.
    glBindVertexArray(gpu.Vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.Vbo);
    // Attribute offsets depend on the vertex count, so the attribute pointers are set on every
    // upload; the storage is reallocated only when it grows.
    if (layoutChanged) {
        // Allocates without data; the streams are then copied in one by one at their offsets.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexBytes), nullptr, usage);
        gpu.VertexBytes = vertexBytes;
    }
    size_t offset = 0;
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes),
                    mesh.Vertices().data());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
    offset += positionBytes;
    if (normals) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(normalBytes), mesh.Normals().data());
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += normalBytes;
    } else {
        // The disabled array is recorded in the vertex array, but the constant set next belongs to
        // the GL context, so it is shared between meshes.
        glDisableVertexAttribArray(1);
        glVertexAttrib3f(1, 0.f, 0.f, -1.f);  // facing a camera that looks along +z
    }
    if (uv) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(uvBytes), mesh.UV().data());
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
        offset += uvBytes;
    } else {
        glDisableVertexAttribArray(2);
        glVertexAttrib2f(2, 0.f, 0.f);
    }
    if (uv2) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                        static_cast<GLsizeiptr>(uv2Bytes), mesh.UV2().data());
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, reinterpret_cast<void*>(offset));
    } else if (uv) {
        // The ambient-occlusion map reads the second set; without one it shares the first.
        glEnableVertexAttribArray(3);
        // Points back at the start of the uv stream, byte 2400 in the example of 100 vertices with
        // normals.
        glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0,
                              reinterpret_cast<void*>(positionBytes + normalBytes));
    } else {
        glDisableVertexAttribArray(3);
        glVertexAttrib2f(3, 0.f, 0.f);
    }
    gpu.HasNormals = normals;
    gpu.HasUv = uv;

    std::vector<uint32_t> indices(mesh.Triangles().begin(), mesh.Triangles().end());
    // This binding is stored in the bound vertex array, so drawing needs only the Vao.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.Ibo);
    if (layoutChanged) {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexBytes), indices.data(),
                     usage);
        gpu.IndexBytes = indexBytes;
    } else {
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(indexBytes),
                        indices.data());
    }
    gpu.IndexCount = static_cast<int>(indices.size());
    // Unbinding keeps a later index buffer binding from replacing the one this mesh has recorded.
    glBindVertexArray(0);
}

// Follows the same steps as Mesh: drop an entry whose address was reused, create a missing one,
// then upload when the version differs.
unsigned GpuCache::Texture(const std::shared_ptr<const ::Texture>& texture) {
    if (!texture) return _white;
    auto it = _textures.find(texture.get());
    if (it != _textures.end() && it->second.Source.lock() != texture) {
        glDeleteTextures(1, &it->second.Id);
        _textures.erase(it);
        it = _textures.end();
    }
    if (it == _textures.end()) {
        it = _textures.emplace(texture.get(), GpuTexture{}).first;
        it->second.Source = texture;
        glGenTextures(1, &it->second.Id);
    }
    GpuTexture& gpu = it->second;
    if (gpu.Version != texture->Version()) {
        ++_uploads;
        gpu.Version = texture->Version();
        glBindTexture(GL_TEXTURE_2D, gpu.Id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const auto& pixels = texture->Pixels();
        // Four bytes per pixel are expected. If the size disagrees, one white texel is uploaded,
        // so GL never reads past the end of the vector.
        const bool complete =
            pixels.size() == static_cast<size_t>(texture->Width()) * texture->Height() * 4;
        const uint8_t white[4] = {255, 255, 255, 255};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, complete ? texture->Width() : 1,
                     complete ? texture->Height() : 1, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     complete ? pixels.data() : white);
        const bool point = texture->Filter == ::Texture::FilterMode::Point;
        // Must follow the upload of level 0, from which the smaller levels are computed; trilinear
        // minification below reads them.
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
        // Filter and wrap are applied only during an upload, so a change to either shows once the
        // version moves.
        const GLint wrap =
            texture->Wrap == ::Texture::WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
    return gpu.Id;
}

// The entries' weak references don't keep resources alive, so a dead resource's GPU copy remains
// until this runs or its address is reused. erase returns the next entry, which is why the loops
// advance only when they keep one.
void GpuCache::Sweep() {
    for (auto it = _meshes.begin(); it != _meshes.end();) {
        if (it->second.Source.expired()) {
            Free(it->second);
            it = _meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = _textures.begin(); it != _textures.end();) {
        if (it->second.Source.expired()) {
            glDeleteTextures(1, &it->second.Id);
            it = _textures.erase(it);
        } else {
            ++it;
        }
    }
}
