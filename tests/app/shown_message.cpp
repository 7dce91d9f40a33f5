/*
 * Runs an action that blocks while its message box is open; a helper thread reads the box's text
 * and closes it. The text stays empty if no box appears in time.
 */
#include "tests/app/shown_message.h"

#include <windows.h>

#include <thread>

#include "app/message_box.h"
#include "tests/app/desktop.h"

namespace velmo::test {

std::wstring MessageShownBy(const std::function<void()>& show, std::chrono::milliseconds timeout) {
    std::wstring shown;
    std::thread helper([&] {
        if (HWND message = WaitForWindow(app::kMessageBoxClass, timeout)) {
            shown = TextOf(message);
            PostMessageW(message, WM_CLOSE, 0, 0);
        }
    });
    show();
    helper.join();
    return shown;
}

}  // namespace velmo::test
