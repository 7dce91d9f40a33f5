#include "win/skin_bitmap.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <vector>

#include "resources/resource_ids.h"
#include "resources/skin_grids.h"
#include "tests/win/scale_marks.h"
#include "win/display_scale.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

using win::Scaled;

// The skins' layouts at 96 DPI: equal cells, columns by rows, and any white
// rows below them.
struct SkinLayout {
    const char* name;
    int id;
    SIZE cell;
    int columns;
    int rows;
    int rows_below;

    SIZE CellAt(int dpi) const { return SIZE{Scaled(cell.cx, dpi), Scaled(cell.cy, dpi)}; }
    SIZE SizeAt(int dpi) const {
        const SIZE scaled = CellAt(dpi);
        return SIZE{columns * scaled.cx, rows * scaled.cy + Scaled(rows_below, dpi)};
    }
};

constexpr SkinLayout kSkins[] = {
    {"logo", VELMO_BITMAP_LOGO, {64, 64}, 1, 1, 0},
    {"main frame", VELMO_BITMAP_MAIN_FRAME, {144, 47}, 1, 1, 0},
    {"message frame", VELMO_BITMAP_MESSAGE_FRAME, {144, 47}, 1, 1, 0},
    {"close button", VELMO_BITMAP_CLOSE_BUTTON, {45, 20}, 1, 3, 0},
    {"text button", VELMO_BITMAP_TEXT_BUTTON, {37, 33}, 1, 3, 2},
    {"wait ring", VELMO_BITMAP_WAIT_RING, {48, 48}, 8, 1, 0},
};

// A window's DPI and the stored scale its skins come from: 0 is 100 %, then
// 125, 150, 175, 200, 250 and 300 %.
struct DpiCase {
    int dpi;
    int stored_scale;
    int stored_dpi;
};

constexpr DpiCase kDpis[] = {
    {96, 0, 96},   {110, 1, 120}, {120, 1, 120}, {130, 2, 144}, {144, 2, 144}, {168, 3, 168},
    {192, 4, 192}, {200, 5, 240}, {240, 5, 240}, {288, 6, 288}, {384, 6, 288},
};

// What a drawing leaves in a 32-bit top-down DIB, which starts black.
struct Pixels {
    SIZE size;
    std::vector<std::uint32_t> values;

    std::uint32_t At(int x, int y) const { return values[y * size.cx + x]; }
};

template <typename Draw>
Pixels Drawn(HDC screen, SIZE size, Draw draw) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = size.cx;
    info.bmiHeader.biHeight = -size.cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    const win::MemoryDc dc(screen);
    const win::Bitmap bitmap(CreateDIBSection(dc.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    const win::SelectedObject selected(dc.Get(), bitmap.Get());
    draw(dc.Get());
    GdiFlush();
    const auto* first = static_cast<const std::uint32_t*>(bits);
    return Pixels{size, std::vector<std::uint32_t>(first, first + size.cx * size.cy)};
}

Pixels DrawnSkin(HDC screen, const win::SkinBitmap& skin) {
    return Drawn(screen, SIZE{skin.Width(), skin.Height()},
                 [&](HDC target) { skin.Copy(target, 0, 0, skin.Width(), skin.Height(), 0, 0); });
}

// The bitmap stored for a scale, as the resources hold it.
Pixels StoredBitmap(HDC screen, int skin_id, int stored_scale) {
    const win::Bitmap stored(
        LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(VELMO_SKIN_AT_SCALE(skin_id, stored_scale))));
    BITMAP info{};
    GetObjectW(stored.Get(), sizeof(info), &info);
    const win::MemoryDc source(screen);
    const win::SelectedObject selected(source.Get(), stored.Get());
    return Drawn(screen, SIZE{info.bmWidth, info.bmHeight},
                 [&](HDC target) { BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source.Get(), 0, 0, SRCCOPY); });
}

int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Rescaling makes each pixel a blend of the source pixels under it, which at
// these ratios lie within one pixel of the corresponding one.
::testing::AssertionResult BlendsNeighbours(std::uint32_t pixel, const Pixels& source, POINT centre) {
    constexpr int kTolerance = 3;
    for (const int shift : {0, 8, 16}) {
        int low = 255;
        int high = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const int value = Channel(source.At(centre.x + dx, centre.y + dy), shift);
                low = std::min(low, value);
                high = std::max(high, value);
            }
        }
        const int value = Channel(pixel, shift);
        if (value < low - kTolerance || value > high + kTolerance) {
            return ::testing::AssertionFailure() << "channel at bit " << shift << " is " << value << ", outside " << low
                                                 << ".." << high << " around (" << centre.x << ", " << centre.y << ")";
        }
    }
    return ::testing::AssertionSuccess();
}

POINT CellCentre(const SkinLayout& skin, int column, int row, int dpi) {
    const SIZE cell = skin.CellAt(dpi);
    return POINT{column * cell.cx + cell.cx / 2, row * cell.cy + cell.cy / 2};
}

class SkinBitmapTest : public ::testing::Test {
protected:
    win::WindowDc screen_{nullptr};
};

TEST_F(SkinBitmapTest, HasTheLayoutOfTheWindowsDpi) {
    for (const SkinLayout& skin : kSkins) {
        for (const DpiCase& dpi : kDpis) {
            SCOPED_TRACE(::testing::Message() << skin.name << " at " << dpi.dpi << " DPI");
            const win::SkinBitmap bitmap(screen_.Get(), resources::FindSkin(skin.id), dpi.dpi);
            ASSERT_TRUE(bitmap);
            EXPECT_EQ(bitmap.Width(), skin.SizeAt(dpi.dpi).cx);
            EXPECT_EQ(bitmap.Height(), skin.SizeAt(dpi.dpi).cy);
        }
    }
}

TEST_F(SkinBitmapTest, AtAStoredScaleIsThatScalesBitmapPixelForPixel) {
    for (const SkinLayout& skin : kSkins) {
        for (const DpiCase& dpi : kDpis) {
            if (dpi.dpi != dpi.stored_dpi) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << skin.name << " at " << dpi.dpi << " DPI");
            const win::SkinBitmap bitmap(screen_.Get(), resources::FindSkin(skin.id), dpi.dpi);
            EXPECT_EQ(DrawnSkin(screen_.Get(), bitmap).values,
                      StoredBitmap(screen_.Get(), skin.id, dpi.stored_scale).values);
        }
    }
}

// The program's skins look alike at every stored scale, so this shows each
// cell rescaled from a stored one, but not from which.
TEST_F(SkinBitmapTest, BetweenStoredScalesEachCellIsAStoredCellRescaled) {
    for (const SkinLayout& skin : kSkins) {
        for (const DpiCase& dpi : kDpis) {
            if (dpi.dpi == dpi.stored_dpi) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << skin.name << " at " << dpi.dpi << " DPI");
            const win::SkinBitmap bitmap(screen_.Get(), resources::FindSkin(skin.id), dpi.dpi);
            const Pixels drawn = DrawnSkin(screen_.Get(), bitmap);
            const Pixels stored = StoredBitmap(screen_.Get(), skin.id, dpi.stored_scale);
            for (int column = 0; column < skin.columns; ++column) {
                for (int row = 0; row < skin.rows; ++row) {
                    const POINT centre = CellCentre(skin, column, row, dpi.dpi);
                    EXPECT_TRUE(BlendsNeighbours(drawn.At(centre.x, centre.y), stored,
                                                 CellCentre(skin, column, row, dpi.stored_dpi)))
                        << "cell " << column << ", " << row;
                }
            }
        }
    }
}

// Each stored scale of the scale-marks skin is a colour of its own. Beyond
// the largest scale, the largest is the next larger.
TEST_F(SkinBitmapTest, EachDpiIsDrawnFromItsOwnStoredScaleOrTheNextLarger) {
    const win::StoredSkin marks{
        VELMO_TEST_SCALE_MARKS, {{8, 8}, {8, 8}, 1, 1}, resources::kSkinDpis, VELMO_SKIN_AT_SCALE(0, 1)};
    std::vector<std::uint32_t> colours;
    for (int scale = 0; scale < static_cast<int>(resources::kSkinDpis.size()); ++scale) {
        colours.push_back(StoredBitmap(screen_.Get(), VELMO_TEST_SCALE_MARKS, scale).At(0, 0));
    }
    ASSERT_EQ(std::set<std::uint32_t>(colours.begin(), colours.end()).size(), colours.size());
    for (const DpiCase& dpi : kDpis) {
        SCOPED_TRACE(::testing::Message() << dpi.dpi << " DPI");
        const win::SkinBitmap bitmap(screen_.Get(), marks, dpi.dpi);
        const Pixels drawn = DrawnSkin(screen_.Get(), bitmap);
        const auto from = std::find(colours.begin(), colours.end(), drawn.At(drawn.size.cx / 2, drawn.size.cy / 2));
        EXPECT_EQ(from - colours.begin(), dpi.stored_scale) << "the scale it was drawn from";
    }
}

// Rescaled cells can only be told apart if the bands' centres differ.
TEST_F(SkinBitmapTest, TheTextButtonsBandsDifferAtTheirCentres) {
    const SkinLayout& skin = kSkins[4];
    for (const DpiCase& dpi : kDpis) {
        SCOPED_TRACE(::testing::Message() << dpi.dpi << " DPI");
        const win::SkinBitmap bitmap(screen_.Get(), resources::FindSkin(skin.id), dpi.dpi);
        const Pixels drawn = DrawnSkin(screen_.Get(), bitmap);
        std::vector<int> greens;
        for (int band = 0; band < skin.rows; ++band) {
            const POINT centre = CellCentre(skin, 0, band, dpi.dpi);
            greens.push_back(Channel(drawn.At(centre.x, centre.y), 8));
        }
        // Hover is the lightest, pressed the darkest.
        EXPECT_GT(greens[1], greens[0] + 6);
        EXPECT_GT(greens[0], greens[2] + 6);
    }
}

TEST_F(SkinBitmapTest, WithoutABitmapIsEmptyAndDrawsNothing) {
    constexpr int kNoBitmap = 4242;
    win::StoredSkin missing_bitmap = resources::FindSkin(VELMO_BITMAP_TEXT_BUTTON);
    missing_bitmap.resource_id = kNoBitmap;
    const win::StoredSkin cases[] = {resources::FindSkin(0), resources::FindSkin(kNoBitmap), missing_bitmap};
    for (const win::StoredSkin& stored : cases) {
        for (const int dpi : {96, 144, 200}) {
            SCOPED_TRACE(::testing::Message() << "id " << stored.resource_id << " at " << dpi << " DPI");
            const win::SkinBitmap bitmap(screen_.Get(), stored, dpi);
            EXPECT_FALSE(bitmap);
            EXPECT_EQ(bitmap.Width(), 0);
            EXPECT_EQ(bitmap.Height(), 0);
            const auto white = [](HDC dc) { PatBlt(dc, 0, 0, 4, 4, WHITENESS); };
            const Pixels copied_onto_white = Drawn(screen_.Get(), SIZE{4, 4}, [&](HDC dc) {
                white(dc);
                bitmap.Copy(dc, 0, 0, 4, 4, 0, 0);
            });
            EXPECT_EQ(copied_onto_white.values, Drawn(screen_.Get(), SIZE{4, 4}, white).values);
        }
    }
}

}  // namespace
}  // namespace velmo::test
