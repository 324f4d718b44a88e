// The quad batcher: a streaming vertex buffer and a fixed index buffer of quads.
#include "platform/sdl/QuadBatch.h"

#include <epoxy/gl.h>

#include <cmath>
#include <cstddef>

#include "platform/sdl/GlProgram.h"

// Quads gather in a CPU-side list until the state changes, the list is full or the owner calls
// Flush, which uploads them and issues one indexed draw. The index buffer is filled once, because
// every quad uses the same corner pattern, while the vertex buffer is refilled for each draw.
// Equality skips ClipRect while clipping is off on both sides, so a leftover rectangle does not
// split a batch.
bool QuadBatch::State::operator==(const State& other) const {
    return Texture == other.Texture && TextureMode == other.TextureMode &&
           ViewProjection == other.ViewProjection && Clipped == other.Clipped &&
           (!Clipped || ClipRect == other.ClipRect) && DepthTest == other.DepthTest;
}

QuadBatch::QuadBatch(const std::array<GlProgram*, kModes>& programs) : _programs(programs) {
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glGenBuffers(1, &_ibo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sizeof(Vertex) * kMaxQuads * 4), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, Tint)));
    std::vector<uint16_t> indices;
    indices.reserve(kMaxQuads * 6);
    // 8192 quads have 32768 corners: 16-bit indices reach them all.
    for (int q = 0; q < kMaxQuads; ++q) {
        const auto base = static_cast<uint16_t>(q * 4);
        // Two triangles that share the diagonal from the first corner to the third: quad 1 has
        // base 4 and gives 4, 5, 6 and 6, 7, 4.
        for (uint16_t k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<uint16_t>(base + k));
    }
    // The vertex array records this binding, so it has to happen while _vao is bound; Flush binds
    // only _vao and relies on it for the indices.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)), indices.data(),
                 GL_STATIC_DRAW);
    glBindVertexArray(0);
    _vertices.reserve(kMaxQuads * 4);
}

QuadBatch::~QuadBatch() {
    glDeleteBuffers(1, &_ibo);
    glDeleteBuffers(1, &_vbo);
    glDeleteVertexArrays(1, &_vao);
}

void QuadBatch::SetState(const State& state) {
    if (state == _state) return;
    // Must come before the assignment, since Flush draws the pending quads with whatever _state
    // holds.
    Flush();
    _state = state;
}

void QuadBatch::Add(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    if (_vertices.size() + 4 > static_cast<size_t>(kMaxQuads) * 4) Flush();
    _vertices.push_back(a);
    _vertices.push_back(b);
    _vertices.push_back(c);
    _vertices.push_back(d);
}

void QuadBatch::Flush() {
    if (_vertices.empty()) return;
    GlProgram& program = *_programs[static_cast<size_t>(_state.TextureMode)];
    program.Use();
    program.Set("u_ViewProjection", _state.ViewProjection);
    program.Set("u_Texture", 0);
    if (_state.Clipped) {
        // The pixels whose centres (i + 0.5) lie within the rectangle, edges included.
        const Vector4& r = _state.ClipRect;
        // For edges 10 and 20 this gives ceil(9.5) = 10 and floor(19.5) = 19, so 10 columns, and
        // two rectangles that meet at 20 do not share one.
        const int x0 = static_cast<int>(std::ceil(r.x - 0.5f));
        const int y0 = static_cast<int>(std::ceil(r.y - 0.5f));
        const int x1 = static_cast<int>(std::floor(r.z - 0.5f));
        const int y1 = static_cast<int>(std::floor(r.w - 0.5f));
        // A sliver from 10.6 to 11.4 holds no pixel centre (x0 = 11, x1 = 10); a smaller one could
        // give glScissor a negative size, which is a GL error.
        if (x1 < x0 || y1 < y0) {
            _vertices.clear();  // nothing of the batch shows
            return;
        }
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, _state.Texture);
    if (_state.DepthTest) {
        glEnable(GL_DEPTH_TEST);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha takes a source factor of one so that coverage adds up: 0.5 over an opaque 1 stays 0.5
    // + 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Fresh storage for every batch, so the driver need not wait for the previous batch's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    glBindVertexArray(0);
    // The scissor would also crop later clears and draws; the depth, cull and blend settings stay
    // as set here.
    if (_state.Clipped) glDisable(GL_SCISSOR_TEST);
    ++_drawCalls;
    _vertices.clear();
}
