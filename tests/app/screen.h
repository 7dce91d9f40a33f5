#pragma once

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmo::test {

// Pixels read back from the screen or a window, as COLORREF values.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<COLORREF> pixels;

    COLORREF At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// What the window's client area shows now, after its pending paint.
Image CaptureClient(HWND window);

// The screen rectangle under the window, so windows over it show too.
Image CaptureScreen(const RECT& area);

// True when `shown` is `plain` with a focus mark: a dotted frame `inset`
// pixels inside the edges, every other pixel of it changed and nothing else.
bool ShowsFocusMark(const Image& shown, const Image& plain, int inset = 3);

// A bitmap resource of the running program, as stored.
Image LoadSkin(int resource_id);

// Writes an uncompressed PNG for looking at the windows later; the path is
// relative to the build folder, where the tests run.
void SavePng(const Image& image, const std::filesystem::path& path);

}  // namespace velmo::test
