#pragma once

#include <ostream>

namespace velmo::cli {

// Standard output and error, for the program's UTF-8 text. A Windows console
// is written as wide text, which it shows whatever its code page; a file or
// a pipe gets the UTF-8 bytes.
std::ostream& StandardOutput();
std::ostream& StandardError();

}  // namespace velmo::cli
