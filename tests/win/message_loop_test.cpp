#include <gtest/gtest.h>

#include <windows.h>

#include <functional>

#include "win/message_loop.h"

namespace velmo::test {
namespace {

constexpr wchar_t kModalClass[] = L"VelmoModalLoopTestWindow";
constexpr UINT kRunAction = WM_APP + 1;
constexpr UINT kOwnerCommand = WM_APP + 2;

// What the modal window does from inside its own loop.
std::function<void(HWND)> modal_action;

// Like the program's modal windows: its destruction posts the quit that ends
// its loop.
LRESULT CALLBACK ModalProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case kRunAction: modal_action(window); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

HWND CreatePlainWindow(const wchar_t* class_name, HWND owner) {
    return CreateWindowExW(0, class_name, L"", WS_POPUP, 10, 10, 50, 50, owner, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

// The quit left for the loop outside, if any: its code, or -1.
int PendingQuit() {
    MSG message{};
    if (PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        return static_cast<int>(message.wParam);
    }
    return -1;
}

class ModalLoopTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASSEXW modal{};
        modal.cbSize = sizeof(modal);
        modal.lpfnWndProc = ModalProc;
        modal.hInstance = GetModuleHandleW(nullptr);
        modal.lpszClassName = kModalClass;
        RegisterClassExW(&modal);
    }
    void TearDown() override {
        for (HWND window : {modal_, owner_}) {
            if (IsWindow(window)) {
                DestroyWindow(window);
            }
        }
        PendingQuit();
    }

    int RunWith(const std::function<void(HWND)>& action) {
        owner_ = CreatePlainWindow(L"STATIC", nullptr);
        modal_ = CreatePlainWindow(kModalClass, owner_);
        modal_action = action;
        PostMessageW(modal_, kRunAction, 0, 0);
        win::RunModalLoop(modal_, owner_);
        return PendingQuit();
    }

    HWND owner_ = nullptr;
    HWND modal_ = nullptr;
};

TEST_F(ModalLoopTest, TheWindowsOwnQuitEndsOnlyItsLoop) {
    EXPECT_EQ(RunWith([](HWND window) { DestroyWindow(window); }), -1);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

// As when the wait window ends and enables its owner, and a click on the
// owner arrives before the wait window's quit: the click must not run inside
// the ending loop, where a message it opened would take that quit as its own.
TEST_F(ModalLoopTest, WhatArrivesAsTheWindowEndsIsLeftForTheLoopOutside) {
    EXPECT_EQ(RunWith([](HWND window) {
                  HWND owner = GetWindow(window, GW_OWNER);
                  EnableWindow(owner, TRUE);
                  PostMessageW(owner, kOwnerCommand, 0, 0);
                  DestroyWindow(window);
              }),
              -1);
    MSG command{};
    EXPECT_TRUE(PeekMessageW(&command, owner_, kOwnerCommand, kOwnerCommand, PM_REMOVE));
}

TEST_F(ModalLoopTest, AQuitTheWindowDidNotCauseIsLeftForTheLoopOutside) {
    const struct {
        const char* what;
        std::function<void(HWND)> action;
        int quit_code;
    } cases[] = {
        {"the owner destroyed, and the window with it", [](HWND window) { DestroyWindow(GetWindow(window, GW_OWNER)); },
         0},
        {"a quit posted to the thread", [](HWND) { PostQuitMessage(7); }, 7},
    };
    for (const auto& quit : cases) {
        EXPECT_EQ(RunWith(quit.action), quit.quit_code) << quit.what;
        TearDown();
    }
}

}  // namespace
}  // namespace velmo::test
