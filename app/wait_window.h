#pragma once

#include <windows.h>

#include <functional>

namespace velmo::app {

inline constexpr wchar_t kWaitWindowClass[] = L"VelmoALoaderWndClass";
// Posted to the wait window by the worker when the job has ended.
inline constexpr UINT kJobFinishedMessage = WM_USER + 10;
// Posted by the worker as each step starts: the word parameter is the step's
// number, counted from 1 in the job's list of steps.
inline constexpr UINT kJobStepMessage = WM_USER + 11;
// Posted by the worker once it knows the job's steps: the word parameter is
// their number, the long one points to the first of their names, which must
// outlive the loop.
inline constexpr UINT kJobStepsMessage = WM_USER + 12;

// Shows the wait window over `owner`, disables the owner and runs a nested
// message loop until the wait window is gone; returns the quit code. Under
// its ring the window names the running step from the steps it was told.
// `created` receives the wait window (nullptr if it could not be made) before
// the loop starts, so that whatever will close it can be started with its
// handle. Unless `show_now`, the window shows with the first step; over a
// hidden owner, once the owner shows.
int RunWaitWindowLoop(HWND owner, const std::function<void(HWND wait_window)>& created, bool show_now = true);

LRESULT CALLBACK WaitWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

}  // namespace velmo::app
