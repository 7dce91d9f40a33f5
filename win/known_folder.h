#pragma once

#include <windows.h>
#include <shlobj.h>

#include <filesystem>

namespace velmo::win {

// A folder the shell knows, such as FOLDERID_LocalAppData; empty when it
// has none.
std::filesystem::path KnownFolder(REFKNOWNFOLDERID id);

}  // namespace velmo::win
