#pragma once

#include "win/handles.h"

namespace velmo::win {

// Every font of the shell is Tahoma of the Swiss family; height is the
// character cell height in logical units.
Font CreateTahoma(int height, int weight, DWORD quality);

}  // namespace velmo::win
