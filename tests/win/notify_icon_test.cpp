#include "win/notify_icon.h"

#include <gtest/gtest.h>

#include <shellapi.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace velmo::win {
namespace {

constexpr UINT kCallback = WM_APP + 7;
constexpr UINT kIconId = 3;
constexpr wchar_t kText[] = L"Gadgets update completed.";

std::vector<LPARAM>* callbacks = nullptr;

LRESULT CALLBACK RecordingProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kCallback && callbacks != nullptr) {
        callbacks->push_back(lparam);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// As any other program reads it: GetWindowText gives no other process's
// control text.
std::wstring TextOf(HWND window) {
    wchar_t text[300] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 300, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return std::wstring(text, length);
}

// The shell's balloons are tooltips of its own process.
HWND VisibleBalloonSaying(const std::wstring& text) {
    HWND found = nullptr;
    for (HWND tip = FindWindowExW(nullptr, nullptr, L"tooltips_class32", nullptr); tip != nullptr && !found;
         tip = FindWindowExW(nullptr, tip, L"tooltips_class32", nullptr)) {
        if (IsWindowVisible(tip) && TextOf(tip) == text) {
            found = tip;
        }
    }
    return found;
}

class NotifyIconTest : public testing::Test {
protected:
    NotifyIconTest() {
        WNDCLASSW recording{};
        recording.lpfnWndProc = RecordingProcedure;
        recording.hInstance = GetModuleHandleW(nullptr);
        recording.lpszClassName = L"VelmoNotifyIconTestWindow";
        RegisterClassW(&recording);
        window_ = CreateWindowExW(0, recording.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        callbacks = &received_;
    }
    ~NotifyIconTest() override {
        callbacks = nullptr;
        DestroyWindow(window_);
    }

    // Takes this thread's messages until the balloon shows, for at most ten
    // seconds.
    HWND AwaitBalloon(const std::wstring& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        HWND balloon = nullptr;
        while (!(balloon = VisibleBalloonSaying(text)) && std::chrono::steady_clock::now() < deadline) {
            Pump();
        }
        return balloon;
    }

    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

    HWND window_ = nullptr;
    std::vector<LPARAM> received_;
};

TEST_F(NotifyIconTest, TheShellShowsTheBalloonUntilTheIconGoes) {
    auto icon = std::make_unique<NotifyIcon>(window_, kIconId, kCallback, LoadIconW(nullptr, IDI_APPLICATION),
                                             L"VelmoAnalyzer: updating your gadgets data");
    ASSERT_TRUE(icon->Added());
    ASSERT_TRUE(icon->ShowBalloon(L"VelmoAnalyzer", kText, NotifyIcon::Balloon::kInfo));
    const HWND balloon = AwaitBalloon(kText);
    ASSERT_NE(balloon, nullptr);

    icon.reset();
    EXPECT_FALSE(IsWindowVisible(balloon));
    NOTIFYICONDATAW same{};
    same.cbSize = sizeof same;
    same.hWnd = window_;
    same.uID = kIconId;
    same.uFlags = NIF_TIP;
    EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &same)) << "the icon is still there";
}

TEST_F(NotifyIconTest, ALongTextIsCutToWhatTheShellTakes) {
    NotifyIcon icon(window_, kIconId, kCallback, LoadIconW(nullptr, IDI_APPLICATION), std::wstring(300, L't'));
    ASSERT_TRUE(icon.Added());
    const std::wstring text = std::wstring(250, L'x') + L"12345" + L"cut off";
    ASSERT_TRUE(icon.ShowBalloon(std::wstring(100, L'T'), text, NotifyIcon::Balloon::kWarning));
    EXPECT_NE(AwaitBalloon(text.substr(0, 255)), nullptr);
}

}  // namespace
}  // namespace velmo::win
