#include "win/fonts.h"

#include "win/display_scale.h"

namespace velmo::win {

Font CreateTahoma(int height, int weight, DWORD quality, int dpi) {
    return Font(CreateFontW(Scaled(height, dpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, quality, DEFAULT_PITCH | FF_SWISS, L"Tahoma"));
}

Font CreateGuiFont(int dpi) {
    LOGFONTW font{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(font), &font);
    const WindowDc screen(nullptr);
    font.lfHeight = MulDiv(font.lfHeight, dpi, GetDeviceCaps(screen.Get(), LOGPIXELSY));
    return Font(CreateFontIndirectW(&font));
}

}  // namespace velmo::win
