#pragma once

#include <windows.h>

namespace velmo::app {

enum class ClassRegistration {
    kDone,
    kControlsFailed,
    kWindowsFailed,
};

// Registers the shell's window classes: the controls first, then the
// windows.
ClassRegistration RegisterWindowClasses(HINSTANCE instance);

}  // namespace velmo::app
