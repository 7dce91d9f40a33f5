#pragma once

#include <array>

#include "resources/resource_ids.h"
#include "win/skin_bitmap.h"

namespace velmo::resources {

// The DPIs make_images.py draws every skin for: 100 % to 300 %.
inline constexpr std::array<int, 7> kSkinDpis{96, 120, 144, 168, 192, 240, 288};

struct SkinEntry {
    int resource_id;
    win::SkinGrid grid;
};

// Each skin's cells as make_images.py lays them out and the program cuts them.
inline constexpr std::array<SkinEntry, 8> kSkinGrids{{
    {VELMO_BITMAP_LOGO, {{64, 64}, {64, 64}, 1, 1}},
    {VELMO_BITMAP_MAIN_FRAME, {{144, 47}, {144, 47}, 1, 1}},
    {VELMO_BITMAP_MESSAGE_FRAME, {{144, 47}, {144, 47}, 1, 1}},
    {VELMO_BITMAP_CLOSE_BUTTON, {{45, 60}, {45, 20}, 1, 3}},
    {VELMO_BITMAP_TEXT_BUTTON, {{37, 101}, {37, 33}, 1, 3}},
    {VELMO_BITMAP_WAIT_RING, {{384, 48}, {48, 48}, 8, 1}},
    {VELMO_BITMAP_CLOCK_BUTTON, {{30, 60}, {30, 20}, 1, 3}},
    {VELMO_BITMAP_CHECK_BOX, {{32, 48}, {16, 16}, 2, 3}},
}};

// The skin whose 100 % bitmap has this id; none for 0 or any other id.
constexpr win::StoredSkin FindSkin(int resource_id) {
    for (const SkinEntry& entry : kSkinGrids) {
        if (entry.resource_id == resource_id) {
            return win::StoredSkin{resource_id, entry.grid, kSkinDpis, VELMO_SKIN_AT_SCALE(0, 1)};
        }
    }
    return win::StoredSkin{};
}

}  // namespace velmo::resources
