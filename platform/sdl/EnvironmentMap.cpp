// The workshop cube map: one function of direction, sampled into six faces.
#include "platform/sdl/EnvironmentMap.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Paints a cube map from a procedural colour function. CreateWorkshopCubeMap turns each texel of
// the six faces into a direction, asks WorkshopColor for its colour and uploads the bytes face by
// face. WorkshopColor works in layers, each blended over the one before: walls, floor or ceiling,
// window, then added light. The small helpers supply the soft edges between these layers.
float Smooth(float edge0, float edge1, float x) {
    // Descending edges work too, as both differences turn negative: edges -0.12 and -0.25 at -0.2
    // give t of about 0.62 and a result of about 0.67. Equal edges would divide by zero.
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

// A soft spot of light around `centre` (unit vectors): 1 at the centre, 0 beyond `width`.
float Spot(Vector3 dir, Vector3 centre, float width) {
    // The distance is one minus the cosine of the angle, so a width of 0.05 reaches about 18
    // degrees from the centre. `dir` must already be a unit vector.
    const float d = 1.f - glm::dot(dir, glm::normalize(centre));
    return 1.f - Smooth(0.f, width, d);
}

Vector3 Mix(Vector3 a, Vector3 b, float t) {
    return a + (b - a) * t;
}

}  // namespace

Color EnvironmentMap::WorkshopColor(Vector3 dir) {
    // Cube face directions are longer than one away from the face centre; the height limits below
    // and Spot need unit length.
    dir = glm::normalize(dir);
    const Vector3 plaster(0.80f, 0.70f, 0.56f);
    const Vector3 panel(0.42f, 0.29f, 0.19f);
    const Vector3 floorWood(0.36f, 0.24f, 0.15f);
    const Vector3 beams(0.30f, 0.23f, 0.17f);

    // Walls: plaster above a wooden panel; floor planks below; beams and a lamp above.
    Vector3 c = Mix(panel, plaster, Smooth(-0.05f, 0.02f, dir.y));
    // The limit keeps the division by -dir.y away from zero, and the blend below starts from zero
    // at the same height, so no seam shows.
    if (dir.y < -0.12f) {
        // Planks run away from the viewer: stripes across x on the floor plane.
        const float x = dir.x / -dir.y;
        const float plank = 0.5f + 0.5f * std::cos(x * 9.f);
        const Vector3 wood = floorWood * (0.85f + 0.2f * plank);
        c = Mix(c, wood, Smooth(-0.12f, -0.25f, dir.y));
    }
    if (dir.y > 0.55f) {
        const float z = dir.z / dir.y;
        // The absolute sine repeats every pi/4, about 0.79 in z, giving evenly spaced beams with
        // soft sides.
        const float beam = Smooth(0.75f, 0.9f, std::fabs(std::sin(z * 4.f)));
        const Vector3 ceiling = Mix(plaster * 0.75f, beams, beam);
        c = Mix(c, ceiling, Smooth(0.55f, 0.7f, dir.y));
    }

    // The window behind the viewer, to the left: bright daylight in four panes.
    const Vector3 windowCentre = glm::normalize(Vector3(-0.55f, 0.3f, -0.78f));
    // These two axes span the window's plane, so the window can be measured in its own flat
    // coordinates.
    const Vector3 right = glm::normalize(glm::cross(Vector3(0.f, 1.f, 0.f), windowCentre));
    const Vector3 up = glm::cross(windowCentre, right);
    const float facingWindow = glm::dot(dir, windowCentre);
    // Without this test, directions pointing away from the window would project onto the same
    // plane and paint a second one opposite.
    if (facingWindow > 0.f) {
        const float wx = glm::dot(dir, right) / facingWindow;
        const float wy = glm::dot(dir, up) / facingWindow;
        const float inside = (1.f - Smooth(0.34f, 0.38f, std::fabs(wx))) *
                             (1.f - Smooth(0.44f, 0.48f, std::fabs(wy)));
        // One on the glass and zero on the bars: at wx = 0.01 it is 0, so the first blend below
        // adds no daylight and the second paints the frame.
        const float mullion =
            Smooth(0.015f, 0.03f, std::fabs(wx)) * Smooth(0.015f, 0.03f, std::fabs(wy));
        const Vector3 daylight =
            Mix(Vector3(0.85f, 0.93f, 1.f), Vector3(1.f, 0.98f, 0.92f), Smooth(-0.4f, 0.4f, wy));
        c = Mix(c, daylight, inside * mullion);
        c = Mix(c, plaster * 0.55f, inside * (1.f - mullion));  // the window's frame
    }
    // The furnace's mouth to the right, glowing orange; a lamp hanging above.
    c += Vector3(1.f, 0.45f, 0.12f) * (0.9f * Spot(dir, {0.85f, -0.05f, 0.35f}, 0.05f));
    // Same centre as the spot above but wider and weaker, which puts a halo around the bright
    // core.
    c += Vector3(1.f, 0.6f, 0.3f) * (0.25f * Spot(dir, {0.85f, -0.05f, 0.35f}, 0.35f));
    c += Vector3(1.f, 0.95f, 0.8f) * (0.9f * Spot(dir, {0.1f, 1.f, 0.25f}, 0.02f));
    // Added light can pass one: at the lamp's centre red is about 0.4 + 0.9 = 1.3. Unclamped, that
    // would become 332 and wrap to 76 when stored as a byte.
    return {std::min(c.x, 1.f), std::min(c.y, 1.f), std::min(c.z, 1.f), 1.f};
}

unsigned EnvironmentMap::CreateWorkshopCubeMap(int size) {
    size = std::max(size, 1);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * 4);
    for (int face = 0; face < 6; ++face) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Samples at texel centres: for size 4, x = 0 gives -0.75 and x = 3 gives 0.75.
                const float u =
                    (static_cast<float>(x) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
                const float v =
                    (static_cast<float>(y) + 0.5f) / static_cast<float>(size) * 2.f - 1.f;
                // GL's cube face layout: +x, -x, +y, -y, +z, -z.
                Vector3 dir;
                switch (face) {
                    case 0:
                        dir = {1.f, -v, -u};
                        break;
                    case 1:
                        dir = {-1.f, -v, u};
                        break;
                    case 2:
                        dir = {u, 1.f, v};
                        break;
                    case 3:
                        dir = {u, -1.f, -v};
                        break;
                    case 4:
                        dir = {u, -v, 1.f};
                        break;
                    default:
                        dir = {-u, -v, -1.f};
                        break;
                }
                const Color c = WorkshopColor(dir);
                uint8_t* p = &pixels[(static_cast<size_t>(y) * size + x) * 4];
                p[0] = static_cast<uint8_t>(std::lround(c.r * 255.f));
                p[1] = static_cast<uint8_t>(std::lround(c.g * 255.f));
                p[2] = static_cast<uint8_t>(std::lround(c.b * 255.f));
                p[3] = 255;
            }
        }
        // The six face targets have consecutive values, so adding `face` selects each in the order
        // of the switch. GL copies the pixels, which lets the next face reuse the buffer.
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA8, size, size, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, pixels.data());
    }
    // Needs all six faces uploaded at the same size, so it stays after the loop.
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_R, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    // The caller owns the texture and has to delete it.
    return texture;
}
