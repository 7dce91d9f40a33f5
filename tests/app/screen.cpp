/*
 * Copies pixels from windows, the screen and bitmap resources into an Image, compares two Images
 * for a focus mark, and writes an Image as a PNG file. The captures share ReadBits, which copies
 * an area of a device context into a bitmap whose memory can be read directly. SavePng lays out
 * the rows and passes them through StoredZlib and PutChunk, so no image library is needed.
 */
#include "tests/app/screen.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string>

namespace velmo::test {
namespace {

Image ReadBits(HDC source, int x, int y, int width, int height) {
    Image image{width, height, std::vector<COLORREF>(static_cast<std::size_t>(width) * height)};
    BITMAPINFO info{};
    // The negative height puts the top row first, as Image::At expects. At 32 bits a pixel the
    // rows have no padding, so one running index fits both buffers.
    info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC memory = CreateCompatibleDC(source);
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, source, x, y, SRCCOPY);
    // GDI may still hold the copy in its batch; it must be done before the bits are read directly.
    GdiFlush();
    const auto* bgra = static_cast<const std::uint32_t*>(bits);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        const std::uint32_t p = bgra[i];
        // Red and blue change places between the bitmap's format and COLORREF: 0x00FF8000 becomes
        // 0x000080FF.
        image.pixels[i] = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return image;
}

std::uint32_t Crc32(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const unsigned char byte : data) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            // 0 - 1 is all ones and 0 - 0 is zero, so the constant is mixed in only when the
            // lowest bit is set.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

void PutBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

void PutChunk(std::string& out, const char* type, const std::string& data) {
    PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data, while the length above counts the data alone.
    const std::string typed = std::string(type) + data;
    out += typed;
    PutBigEndian(out, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks.
std::string StoredZlib(const std::string& raw) {
    std::string out("\x78\x01", 2);
    // The two sums of an Adler-32 checksum: a single byte 97 gives a = 98 and b = 98, written as
    // 0x00620062.
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const unsigned char byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    // A stored block holds at most 65535 bytes, as its length has 16 bits: 70000 bytes make blocks
    // of 65535 and 4465. Empty input still gets one final block of length 0.
    for (std::size_t at = 0; at < raw.size() || at == 0; at += 65535) {
        const std::size_t length = std::min<std::size_t>(65535, raw.size() - at);
        const bool last = at + length >= raw.size();
        out += static_cast<char>(last ? 1 : 0);
        out += static_cast<char>(length & 0xFF);
        out += static_cast<char>(length >> 8);
        out += static_cast<char>(~length & 0xFF);
        out += static_cast<char>((~length >> 8) & 0xFF);
        out += raw.substr(at, length);
        if (last) {
            break;
        }
    }
    PutBigEndian(out, (b << 16) | a);
    return out;
}

}  // namespace

Image CaptureClient(HWND window) {
    UpdateWindow(window);
    RECT client{};
    GetClientRect(window, &client);
    HDC dc = GetDC(window);
    Image image = ReadBits(dc, 0, 0, client.right, client.bottom);
    ReleaseDC(window, dc);
    return image;
}

Image CaptureScreen(const RECT& area) {
    HDC dc = GetDC(nullptr);
    Image image = ReadBits(dc, area.left, area.top, area.right - area.left, area.bottom - area.top);
    ReleaseDC(nullptr, dc);
    return image;
}

bool ShowsFocusMark(const Image& shown, const Image& plain, int inset) {
    if (shown.width != plain.width || shown.height != plain.height) {
        return false;
    }
    const int right = shown.width - 1 - inset;
    const int bottom = shown.height - 1 - inset;
    int changed_on_frame = 0;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            const bool on_frame = ((x == inset || x == right) && y >= inset && y <= bottom) ||
                                  ((y == inset || y == bottom) && x >= inset && x <= right);
            const bool changed = shown.At(x, y) != plain.At(x, y);
            if (changed && !on_frame) {
                return false;
            }
            changed_on_frame += changed;
        }
    }
    // Dotted: about half the frame's pixels, give or take its corners.
    const int frame = 2 * (right - inset) + 2 * (bottom - inset);
    return changed_on_frame >= frame / 2 - 4 && changed_on_frame <= frame / 2 + 4;
}

Image LoadSkin(int resource_id) {
    HBITMAP bitmap = LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(resource_id));
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    Image image = ReadBits(memory, 0, 0, info.bmWidth, info.bmHeight);
    SelectObject(memory, previous);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    return image;
}

void SavePng(const Image& image, const std::filesystem::path& path) {
    std::string raw;
    raw.reserve(static_cast<std::size_t>(image.height) * (image.width * 3 + 1));
    for (int y = 0; y < image.height; ++y) {
        // Each PNG row starts with a filter byte; 0 means the pixels follow unchanged.
        raw += '\0';
        for (int x = 0; x < image.width; ++x) {
            const COLORREF c = image.At(x, y);
            raw += static_cast<char>(GetRValue(c));
            raw += static_cast<char>(GetGValue(c));
            raw += static_cast<char>(GetBValue(c));
        }
    }
    std::string header;
    PutBigEndian(header, static_cast<std::uint32_t>(image.width));
    PutBigEndian(header, static_cast<std::uint32_t>(image.height));
    // The length is given because the zero bytes would otherwise end the string early.
    header += std::string("\x08\x02\x00\x00\x00", 5);
    std::string png("\x89PNG\r\n\x1a\n", 8);
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", StoredZlib(raw));
    PutChunk(png, "IEND", "");
    std::filesystem::create_directories(path.parent_path());
    // Binary mode keeps line feed bytes in the data from being written as carriage return and line
    // feed.
    std::ofstream(path, std::ios::binary) << png;
}

}  // namespace velmo::test
