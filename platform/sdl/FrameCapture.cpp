// Frame read-back and PNG files through SDL surfaces.
#include "platform/sdl/FrameCapture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <cstring>

#include "platform/Log.h"

// Reads the framebuffer into a top-down RGBA image, and hashes, saves and loads such images. Four
// bytes per pixel with no gaps between rows is the layout that every function here relies on.
// Failed reads and loads give an image of size zero, which SavePng refuses. At packs red into the
// highest byte, so opaque red is 0xFF0000FF; outside the picture it returns 0, the same as a
// transparent black pixel.
uint32_t FrameImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height) return 0;
    const uint8_t* p = &Pixels[(static_cast<size_t>(y) * Width + x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

uint8_t FrameImage::Channel(int x, int y, int channel) const {
    if (x < 0 || y < 0 || x >= Width || y >= Height || channel < 0 || channel > 3) return 0;
    return Pixels[(static_cast<size_t>(y) * Width + x) * 4 + channel];
}

namespace FrameCapture {

FrameImage Read(int width, int height) {
    FrameImage image;
    if (width <= 0 || height <= 0) return image;
    image.Width = width;
    image.Height = height;
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> bottomUp(row * height);
    // Rows must arrive without padding: with an alignment of 8, a 3 pixel row of 12 bytes would
    // take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    // GL counts rows from the bottom; pictures are stored from the top.
    image.Pixels.resize(bottomUp.size());
    for (int y = 0; y < height; ++y) {
        // For height 4, row 0 is copied from row 3 of the GL data.
        std::memcpy(&image.Pixels[y * row], &bottomUp[(height - 1 - y) * row], row);
    }
    return image;
}

uint64_t Hash(const FrameImage& image) {
    uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](uint64_t v) {
        hash ^= v;
        hash *= 1099511628211ull;
    };
    // Mixing in the size separates pictures with equal bytes but different shapes, such as 2 × 8
    // and 4 × 4.
    mix(static_cast<uint64_t>(image.Width) << 32 | static_cast<uint32_t>(image.Height));
    // Whole words keep this cheap enough to run on every frame of a screenshot run.
    const size_t words = image.Pixels.size() / 8;
    for (size_t i = 0; i < words; ++i) {
        uint64_t v;
        // Words are read in the machine's byte order, so hashes compare only between machines of
        // the same endianness.
        std::memcpy(&v, &image.Pixels[i * 8], 8);
        mix(v);
    }
    // An odd pixel count leaves four bytes over: 3 × 3 is 36 bytes, four words and a tail of 4.
    for (size_t i = words * 8; i < image.Pixels.size(); ++i) mix(image.Pixels[i]);
    return hash;
}

bool SavePng(const FrameImage& image, const std::string& path) {
    if (image.Width <= 0 || image.Height <= 0) {
        PlatformLog::Write(LogLevel::Warning, "No picture to write to " + path);
        return false;
    }
    // The surface borrows the pixels instead of copying them, so the image must outlive it;
    // freeing the surface leaves them alone.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(image.Pixels.data()), image.Width, image.Height, 32, image.Width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        PlatformLog::Write(LogLevel::Warning,
                           std::string("Cannot hold the picture: ") + SDL_GetError());
        return false;
    }
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!ok) PlatformLog::Write(LogLevel::Warning, "Cannot write " + path + ": " + IMG_GetError());
    return ok;
}

FrameImage LoadPng(const std::string& path) {
    FrameImage image;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        PlatformLog::Write(LogLevel::Warning, "Cannot read " + path + ": " + IMG_GetError());
        return image;
    }
    // The conversion makes a new surface, so the loaded one can be freed before the result is
    // checked.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        PlatformLog::Write(LogLevel::Warning, "Cannot convert " + path + ": " + SDL_GetError());
        return image;
    }
    image.Width = rgba->w;
    image.Height = rgba->h;
    image.Pixels.resize(static_cast<size_t>(rgba->w) * rgba->h * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        // SDL may pad its rows, so the source steps by pitch while the image stays tightly packed.
        std::memcpy(
            &image.Pixels[static_cast<size_t>(y) * rgba->w * 4],
            static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
            static_cast<size_t>(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace FrameCapture
