#pragma once

#include <windows.h>

namespace velmo::app {

enum class ClassRegistration {
    kDone,
    kControlsFailed,
    kWindowsFailed,
};

// Registers the shell's five window classes: the two controls first, then
// the message, main and wait windows.
ClassRegistration RegisterWindowClasses(HINSTANCE instance);

}  // namespace velmo::app
