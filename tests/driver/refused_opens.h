#pragma once

#include <windows.h>

#include <filesystem>

#include "win/held_file.h"

namespace velmo::test {

// While it lives, Windows refuses the code under test every open of one
// file with `error`: of the file that is at `file` when the code first
// opens it there, wherever it is moved after, as an antivirus program
// refuses a file it blocks (ERROR_VIRUS_INFECTED) or the file's access list
// does (ERROR_ACCESS_DENIED), which Wine does not enforce. A new file put in
// its place opens, as it comes with an access list of its own.
class RefusedOpens {
public:
    RefusedOpens(std::filesystem::path file, DWORD error);
    ~RefusedOpens();
    RefusedOpens(const RefusedOpens&) = delete;
    RefusedOpens& operator=(const RefusedOpens&) = delete;

private:
    win::FileOpener replaced_;
};

}  // namespace velmo::test
