#include "win/message_loop.h"

namespace velmo::win {

int RunMessageLoop(HWND dialog) {
    MSG message{};
    for (;;) {
        // A window's quit comes after everything already posted, such as a
        // click on its owner, enabled again as the window went: those belong
        // to the loop outside, not to one whose window has gone.
        if (!IsWindow(dialog)) {
            const BOOL quit = PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
            return quit ? static_cast<int>(message.wParam) : 0;
        }
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            return static_cast<int>(message.wParam);
        }
        // Only the quit message ends the loop; a failed retrieval is retried.
        if (got == -1) {
            continue;
        }
        if (!IsDialogMessageW(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
}

int RunModalLoop(HWND window, HWND owner, bool show) {
    if (show) {
        UpdateWindow(window);
        ShowWindow(window, SW_SHOWNORMAL);
    }
    if (owner) {
        EnableWindow(owner, FALSE);
    }
    const int code = RunMessageLoop(window);
    if (owner) {
        EnableWindow(owner, TRUE);
    }
    // The window ends its loop with its own quit as it goes. A quit that finds
    // it still open, or its owner gone with it, belongs to the main loop,
    // which would otherwise never end.
    if (IsWindow(window) || (owner && !IsWindow(owner))) {
        PostQuitMessage(code);
    }
    return code;
}

}  // namespace velmo::win
