// The quad batcher: a streaming vertex buffer and a fixed index buffer of quads.
#include "platform/sdl/QuadBatch.h"

#include <epoxy/gl.h>

#include <cstddef>

#include "platform/sdl/GlProgram.h"

bool QuadBatch::State::operator==(const State& other) const {
    return Texture == other.Texture && TextureMode == other.TextureMode &&
           ViewProjection == other.ViewProjection && Clipped == other.Clipped &&
           (!Clipped || ClipRect == other.ClipRect) && DepthTest == other.DepthTest;
}

QuadBatch::QuadBatch(GlProgram& program) : _program(program) {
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
        for (uint16_t k : {0, 1, 2, 2, 3, 0}) indices.push_back(static_cast<uint16_t>(base + k));
    }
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
    _program.Use();
    _program.Set("u_ViewProjection", _state.ViewProjection);
    _program.Set("u_Mode", static_cast<int>(_state.TextureMode));
    _program.Set("u_HasClip", _state.Clipped ? 1.f : 0.f);
    _program.Set("u_ClipRect", _state.ClipRect);
    _program.Set("u_Texture", 0);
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
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    // Fresh storage for every batch, so the driver need not wait for the previous batch's draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(Vertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT,
                   nullptr);
    glBindVertexArray(0);
    ++_drawCalls;
    _vertices.clear();
}
