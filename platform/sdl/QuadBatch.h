// Batched textured quads in one streaming buffer: interface images and text, sprites and
// particles. Quads sharing a texture, mode, clip and matrix go out in one draw call; any
// change of those flushes the batch.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/Math.h"

class GlProgram;

class QuadBatch {
public:
    // How the fragment shader reads the texture (matches Shaders::QuadFragment): Solid ignores
    // it and draws the vertex colour.
    enum class Mode : int { Rgba = 0, Alpha = 1, SoftDot = 2, Solid = 3 };
    static constexpr int kModes = 4;

    struct Vertex {
        Vector3 Position;
        Vector2 Uv;
        Color Tint;
    };

    // The state quads are drawn with; quads of equal state share a draw call.
    struct State {
        unsigned Texture = 0;
        Mode TextureMode = Mode::Rgba;
        Matrix4x4 ViewProjection{1.f};
        bool Clipped = false;
        // xmin, ymin, xmax, ymax in framebuffer pixels: the pixels whose centres lie inside
        // (edges included) are drawn.
        Vector4 ClipRect{0.f};
        bool DepthTest = false;
        bool operator==(const State& other) const;
    };

    // Needs a current GL context; `programs` are the quad programs, one per Mode in its order
    // (kept, not owned).
    explicit QuadBatch(const std::array<GlProgram*, kModes>& programs);
    ~QuadBatch();
    QuadBatch(const QuadBatch&) = delete;
    QuadBatch& operator=(const QuadBatch&) = delete;

    // Sets the state for the quads that follow (flushing the pending ones when it differs).
    void SetState(const State& state);
    // Corners in order: bottom-left, bottom-right, top-right, top-left.
    void Add(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    // Draws what is pending. Called before any other GL draw and at the end of a pass.
    void Flush();

    // Draw calls issued since the last ResetCounters.
    int DrawCalls() const { return _drawCalls; }
    void ResetCounters() { _drawCalls = 0; }

private:
    static constexpr int kMaxQuads = 8192;

    std::array<GlProgram*, kModes> _programs;
    unsigned _vao = 0, _vbo = 0, _ibo = 0;
    std::vector<Vertex> _vertices;
    State _state;
    int _drawCalls = 0;
};
