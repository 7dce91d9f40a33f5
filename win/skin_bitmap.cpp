/*
 * Picks a stored bitmap for the wanted DPI, rescales it when the DPIs differ, and keeps it
 * selected in a memory context. The constructor does all the loading; copies and pixel reads then
 * work from that context. Rescaling cuts source and target along the same grid, so cells keep
 * matching.
 */
#include "win/skin_bitmap.h"

#include <algorithm>
#include <vector>

#include "win/display_scale.h"

namespace velmo::win {
namespace {

// Where the cells along one side start at a DPI, then where the rest starts
// if there is any, then where the bitmap ends.
std::vector<int> CellEdges(int length, int cell, int count, int dpi) {
    // The cell is scaled before multiplying, so all cells come out equally wide. With length 70,
    // cell 20, count 3 and a DPI that doubles sizes, the edges are 0, 40, 80, 120, 140.
    std::vector<int> edges;
    for (int k = 0; k <= count; ++k) {
        edges.push_back(k * Scaled(cell, dpi));
    }
    const int rest = length - count * cell;
    if (rest > 0) {
        edges.push_back(edges.back() + Scaled(rest, dpi));
    }
    return edges;
}

// Source and target edge lists have equal lengths, because the number of edges does not depend on
// the DPI; one index therefore serves both.
Bitmap Rescaled(HDC compatible_with, HBITMAP stored, const SkinGrid& grid, int stored_dpi, int dpi) {
    const std::vector<int> from_x = CellEdges(grid.size.cx, grid.cell.cx, grid.columns, stored_dpi);
    const std::vector<int> from_y = CellEdges(grid.size.cy, grid.cell.cy, grid.rows, stored_dpi);
    const std::vector<int> to_x = CellEdges(grid.size.cx, grid.cell.cx, grid.columns, dpi);
    const std::vector<int> to_y = CellEdges(grid.size.cy, grid.cell.cy, grid.rows, dpi);
    Bitmap scaled(CreateCompatibleBitmap(compatible_with, to_x.back(), to_y.back()));
    const MemoryDc from(compatible_with);
    const MemoryDc to(compatible_with);
    const SelectedObject from_selected(from.Get(), stored);
    const SelectedObject to_selected(to.Get(), scaled.Get());
    SetStretchBltMode(to.Get(), HALFTONE);
    // HALFTONE stretching requires the brush origin to be set after the mode.
    SetBrushOrgEx(to.Get(), 0, 0, nullptr);
    for (size_t column = 0; column + 1 < to_x.size(); ++column) {
        for (size_t row = 0; row + 1 < to_y.size(); ++row) {
            StretchBlt(to.Get(), to_x[column], to_y[row], to_x[column + 1] - to_x[column], to_y[row + 1] - to_y[row],
                       from.Get(), from_x[column], from_y[row], from_x[column + 1] - from_x[column],
                       from_y[row + 1] - from_y[row], SRCCOPY);
        }
    }
    return scaled;
}

}  // namespace

SkinBitmap::SkinBitmap(HDC compatible_with, const StoredSkin& skin, int dpi) : dc_(compatible_with) {
    if (skin.resource_id == 0 || skin.dpis.empty()) {
        return;
    }
    // Needs `dpis` ascending. With 96, 144, 192, a DPI of 120 takes 144 (index 1), and 240 runs
    // past the end and steps back to 192 (index 2).
    const auto larger = std::lower_bound(skin.dpis.begin(), skin.dpis.end(), dpi);
    const auto stored = larger == skin.dpis.end() ? larger - 1 : larger;
    const int index = static_cast<int>(stored - skin.dpis.begin());
    Bitmap loaded(
        LoadBitmapW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(skin.resource_id + index * skin.resource_id_step)));
    if (!loaded) {
        return;
    }
    bitmap_ = *stored == dpi ? std::move(loaded) : Rescaled(compatible_with, loaded.Get(), skin.grid, *stored, dpi);
    BITMAP info{};
    GetObjectW(bitmap_.Get(), sizeof(info), &info);
    size_ = SIZE{info.bmWidth, info.bmHeight};
    selected_.emplace(dc_.Get(), bitmap_.Get());
}

// The selection ends while the context and bitmap it uses still exist; declaring `selected_` last
// keeps the same order.
SkinBitmap::~SkinBitmap() { selected_.reset(); }

void SkinBitmap::Copy(HDC target, int x, int y, int width, int height, int source_x, int source_y) const {
    if (!bitmap_) {
        return;
    }
    BitBlt(target, x, y, width, height, dc_.Get(), source_x, source_y, SRCCOPY);
}

// An empty skin reads as black, the same as a truly black pixel.
COLORREF SkinBitmap::PixelAt(int x, int y) const { return bitmap_ ? GetPixel(dc_.Get(), x, y) : RGB(0, 0, 0); }

}  // namespace velmo::win
