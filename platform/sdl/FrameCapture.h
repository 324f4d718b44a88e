// Reading the finished frame back from GL, hashing it, and writing it as a PNG (SDL2_image).
// The offscreen screenshot mode, the rendering tests and the README's pictures use it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// An RGBA8 picture, top row first.
struct FrameImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;  // Width * Height * 4 bytes

    // Pixel at x, y counted from the top-left corner; {0,0,0,0} outside.
    uint32_t At(int x, int y) const;
    uint8_t Channel(int x, int y, int channel) const;
};

namespace FrameCapture {

// Reads the current framebuffer (the back buffer, before Present) into a top-down image.
FrameImage Read(int width, int height);
// A 64-bit FNV-1a hash of the pixels; equal pictures give equal hashes.
uint64_t Hash(const FrameImage& image);
// Writes the image as a PNG; false (logged) when the file cannot be written.
bool SavePng(const FrameImage& image, const std::string& path);
// Reads a PNG back as RGBA8; an empty image (logged) when it cannot be read.
FrameImage LoadPng(const std::string& path);

}  // namespace FrameCapture
