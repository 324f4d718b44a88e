// Pictures of the offscreen framebuffer: PNG files that read back as drawn, and the writer
// that keeps one picture per change of the screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "OffscreenFixture.h"
#include "platform/sdl/ScreenshotWriter.h"

namespace {

// Checks the way from the offscreen framebuffer to PNG files and back. The fixture draws a small
// World, and the result is either saved and loaded directly through FrameCapture or left in the
// framebuffer for a ScreenshotWriter, which is given a frame number after each Render. The writer
// tests then check its own count and the files on disk. Directory names carry the process id, so
// runs side by side do not share pictures.
std::filesystem::path FreshDirectory(const std::string& name) {
    const auto dir = std::filesystem::temp_directory_path() /
                     ("gw_sdl_" + name + "_" + std::to_string(::getpid()));
    // Clears what an earlier run with the same process id left; the directory itself is not
    // created here.
    std::filesystem::remove_all(dir);
    return dir;
}

int PngCount(const std::filesystem::path& dir) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        count += entry.path().extension() == ".png";
    return count;
}

}  // namespace

TEST_F(OffscreenTest, APngWrittenFromTheFramebufferReadsBackAsDrawn) {
    World world;
    AddCamera(world);
    AddQuad(world, {1.f, 0.f, 0.f}, Unlit(Colors::Red));
    const FrameImage drawn = Draw(world);
    const auto dir = FreshDirectory("png");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "frame.png").string();

    ASSERT_TRUE(FrameCapture::SavePng(drawn, path));
    const FrameImage read = FrameCapture::LoadPng(path);
    ASSERT_EQ(read.Width, Width);
    ASSERT_EQ(read.Height, Height);
    EXPECT_EQ(read.Pixels, drawn.Pixels);
    // Top-down rows: the picture's top-right corner is background, its right middle is red.
    EXPECT_TRUE(Near(At(read, 0.75f, 0.5f), Colors::Red));
    // Channel 0 is red, so 0 in the last column of row 0 means the red quad does not reach there.
    EXPECT_EQ(read.Channel(Width - 1, 0, 0), 0);
    std::filesystem::remove_all(dir);
}

TEST(FrameCapture, ReadingAMissingPngGivesAnEmptyImage) {
    const FrameImage image = FrameCapture::LoadPng("/nonexistent/dir/none.png");
    EXPECT_EQ(image.Width, 0);
    EXPECT_TRUE(image.Pixels.empty());
}

TEST_F(OffscreenTest, TheScreenshotWriterKeepsOnePicturePerChangeAndAFinalOne) {
    World world;
    Camera& camera = AddCamera(world);
    AddQuad(world, {0.f, 0.f, 0.f}, Unlit(Colors::Red));
    const auto dir = FreshDirectory("writer");
    // An interval of 0 selects one picture per change; the limit of 100 is never reached here.
    ScreenshotWriter writer(dir.string(), 0, 100);
    ASSERT_TRUE(writer.Ready());

    for (int frame = 1; frame <= 3; ++frame) {  // the same picture three times
        _renderer->Render(world, Width, Height);
        writer.Capture(frame, Width, Height);
    }
    EXPECT_EQ(writer.Written(), 1);
    camera.BackgroundColor = Colors::Blue;  // the screen changes
    _renderer->Render(world, Width, Height);
    writer.Capture(4, Width, Height);
    EXPECT_EQ(writer.Written(), 2);
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000001.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000004.png"));

    // Nothing has changed since frame 4, yet CaptureFinal still writes its file: frames 1 and 4
    // plus final.png make 3.
    _renderer->Render(world, Width, Height);
    EXPECT_TRUE(writer.CaptureFinal(Width, Height));
    EXPECT_EQ(PngCount(dir), 3);
    EXPECT_TRUE(
        Near(At(FrameCapture::LoadPng((dir / "final.png").string()), 0.1f, 0.1f), Colors::Blue));
    std::filesystem::remove_all(dir);
}

TEST_F(OffscreenTest, TheScreenshotWriterCanTakeEveryNthFrameUpToALimit) {
    World world;
    AddCamera(world);
    const auto dir = FreshDirectory("every");
    ScreenshotWriter writer(dir.string(), 2, 2);
    // Frames 2, 4, 6 and 8 are due at an interval of 2, and the limit of 2 ends it after 4. The
    // scene stays the same, so frame 4 also shows that interval mode keeps a picture equal to the
    // last one.
    for (int frame = 1; frame <= 8; ++frame) {
        _renderer->Render(world, Width, Height);
        writer.Capture(frame, Width, Height);
    }
    EXPECT_EQ(writer.Written(), 2) << "frames 2 and 4, then the limit";
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000002.png"));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame_000004.png"));
    std::filesystem::remove_all(dir);
}
