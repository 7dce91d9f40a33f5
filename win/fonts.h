#pragma once

#include "win/handles.h"

namespace velmo::win {

// Every font of the shell is Tahoma of the Swiss family; height is the
// character cell height at 96 DPI, made for `dpi`.
Font CreateTahoma(int height, int weight, DWORD quality, int dpi);

// The system's default GUI font, made for `dpi`: the stock object is made
// for the system's DPI only.
Font CreateGuiFont(int dpi);

}  // namespace velmo::win
