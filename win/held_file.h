#pragma once

#include <windows.h>

#include <filesystem>

#include "win/handles.h"

namespace velmo::win {

// `file` open for reading with only reading shared, so that nothing can
// change, move or delete it while this is held; empty when Windows would not
// open it, and then GetLastError tells why.
ScopedHandle HoldForReading(const std::filesystem::path& file);

// What HoldForReading opens files with: CreateFileW, unless a test has put a
// stand-in there (see Replaceable).
using FileOpener = decltype(&CreateFileW);
// Puts `opener` in place, or CreateFileW for nullptr; the answer is the one
// it replaces.
FileOpener ReplaceFileOpener(FileOpener opener);

}  // namespace velmo::win
