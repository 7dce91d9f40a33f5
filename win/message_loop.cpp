#include "win/message_loop.h"

namespace velmo::win {

int RunMessageLoop(HWND dialog) {
    MSG message{};
    for (;;) {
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
