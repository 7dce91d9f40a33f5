#pragma once

#include <windows.h>

#include "app/unique_handle.h"

namespace velmo::app {

inline void CloseKernelHandle(HANDLE handle) { CloseHandle(handle); }

// Owns a kernel object handle (process, thread, event) and closes it.
using ScopedHandle = UniqueHandle<HANDLE, CloseKernelHandle>;

}  // namespace velmo::app
