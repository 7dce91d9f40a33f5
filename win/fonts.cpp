#include "win/fonts.h"

namespace velmo::win {

Font CreateTahoma(int height, int weight, DWORD quality) {
    return Font(CreateFontW(height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

}  // namespace velmo::win
