#pragma once

#include <windows.h>

#include <string>

#include "win/handles.h"

namespace velmo::test {

// A program of the build, beside this test.
std::wstring BuiltProgram(const wchar_t* file_name);

struct Pipe {
    win::ScopedHandle read;
    win::ScopedHandle write;
};

// A pipe of which a started program inherits the reading or the writing end.
Pipe MakePipe(bool child_reads);

}  // namespace velmo::test
