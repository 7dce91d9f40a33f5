#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <windowsx.h>

#include "app/message_box.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "win/display_scale.h"
#include "win/fonts.h"
#include "win/message_loop.h"

namespace velmo::test {
namespace {

using app::kMessageBoxClass;

constexpr wchar_t kChromeMissing[] =
    L"Google Chrome is required.\n \nPlease download and install the latest version of Google Chrome.";

// The text's size as the message box measures it: same font, no word breaks.
SIZE Measured(const std::wstring& text, int dpi = win::kDefaultDpi) {
    const win::Font font = win::CreateTahoma(13, FW_NORMAL, PROOF_QUALITY, dpi);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font.Get());
    RECT area{};
    DrawTextW(dc, text.c_str(), -1, &area, DT_CALCRECT | DT_LEFT | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return SIZE{area.right, area.bottom};
}

struct ButtonSeen {
    std::wstring caption;
    int id;
    RECT place;
};

// What a helper thread saw of the message box before closing it.
struct MessageSeen {
    bool appeared = false;
    RECT window{};
    std::wstring text;
    std::vector<ButtonSeen> buttons;
    bool owner_enabled = true;
    Image client;
    // The dismissal left it open, and the helper closed it.
    bool closed_by_helper = false;
};

MessageSeen Look(HWND window, HWND owner) {
    MessageSeen seen;
    seen.appeared = window != nullptr;
    if (!window) {
        return seen;
    }
    seen.window = WindowRect(window);
    seen.text = TextOf(window);
    seen.owner_enabled = owner == nullptr || IsWindowEnabled(owner);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        seen.buttons.push_back({TextOf(child), GetDlgCtrlID(child), ChildRect(child)});
    }
    Sleep(100);
    seen.client = CaptureScreen(seen.window);
    return seen;
}

enum class Dismissal { kOkButton, kAltF4 };

// Shows the text as the program does, looks at the window from a helper
// thread and dismisses it; returns the result code.
int ShowAndDismiss(HWND owner, const std::wstring& text, MessageSeen& seen, Dismissal dismissal = Dismissal::kOkButton,
                   const char* screenshot = nullptr) {
    std::thread helper([&] {
        HWND window = WaitForWindow(kMessageBoxClass);
        seen = Look(window, owner);
        if (!window) {
            return;
        }
        if (screenshot) {
            SavePng(seen.client, std::string("screenshots/") + screenshot + ".png");
        }
        if (dismissal == Dismissal::kAltF4) {
            PressAltF4();
        } else {
            ClickAt(ScreenPoint(GetDlgItem(window, app::kOkId), 45, 16));
        }
        if (!WaitUntil([&] { return !IsWindow(window); })) {
            seen.closed_by_helper = true;
            PostMessageW(window, WM_CLOSE, 0, 0);
        }
    });
    const int result = app::ShowMessage(owner, text.c_str());
    helper.join();
    // Its close gives the OK result too: a result only counts if the
    // dismissal itself closed the window.
    EXPECT_FALSE(seen.closed_by_helper) << "the dismissal left the message open";
    return result;
}

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareDesktop();
        MoveCursor({5, 5});
        owner_ = std::make_unique<TestParent>(490, 294, 300, 437);
    }

    std::unique_ptr<TestParent> owner_;
};

TEST_F(MessageBoxTest, AShortMessageIsOneLineWithOneCentredOkButton) {
    MessageSeen seen;
    const int result =
        ShowAndDismiss(owner_->Get(), L"An error occurred.", seen, Dismissal::kOkButton, "message_window");
    ASSERT_TRUE(seen.appeared);
    EXPECT_EQ(result, app::kMessageOk);
    const SIZE text = Measured(L"An error occurred.");
    const int width = std::max<int>(text.cx + 62, 135);
    const int height = text.cy + 122;
    EXPECT_EQ(seen.window.right - seen.window.left, width);
    EXPECT_EQ(seen.window.bottom - seen.window.top, height);
    const RECT owner = WindowRect(owner_->Get());
    EXPECT_EQ(seen.window.left, owner.left + (300 - width) / 2) << "centred on its owner";
    EXPECT_EQ(seen.window.top, owner.top + (437 - height) / 2);
    ASSERT_EQ(seen.buttons.size(), 1u);
    EXPECT_TRUE(seen.buttons[0].caption == L"OK");
    EXPECT_EQ(seen.buttons[0].id, app::kOkId);
    EXPECT_EQ(seen.buttons[0].place.left, width / 2 - 45);
    EXPECT_EQ(seen.buttons[0].place.top, height - 50);
    EXPECT_EQ(seen.buttons[0].place.right - seen.buttons[0].place.left, 91);
    EXPECT_EQ(seen.buttons[0].place.bottom - seen.buttons[0].place.top, 33);
}

// Stands in for Windows moving the window onto a screen at 150 %: from
// inside the window's first move, as Windows does from SetWindowPos, it
// sends WM_DPICHANGED with the window's rectangle scaled to the new DPI.
class DpiChangeInFirstMove {
public:
    static constexpr int kDpi = 144;

    DpiChangeInFirstMove() : hook_(SetWindowsHookExW(WH_CALLWNDPROCRET, OnMessage, nullptr, GetCurrentThreadId())) {
        sent_ = false;
    }
    ~DpiChangeInFirstMove() { UnhookWindowsHookEx(hook_); }
    DpiChangeInFirstMove(const DpiChangeInFirstMove&) = delete;
    DpiChangeInFirstMove& operator=(const DpiChangeInFirstMove&) = delete;

private:
    static LRESULT CALLBACK OnMessage(int code, WPARAM wparam, LPARAM lparam) {
        const auto* sent = reinterpret_cast<const CWPRETSTRUCT*>(lparam);
        std::array<wchar_t, 64> class_name{};
        if (code == HC_ACTION && !sent_ && sent->message == WM_WINDOWPOSCHANGED &&
            (reinterpret_cast<const WINDOWPOS*>(sent->lParam)->flags & SWP_NOMOVE) == 0 &&
            GetClassNameW(sent->hwnd, class_name.data(), static_cast<int>(class_name.size())) > 0 &&
            std::wstring(class_name.data()) == kMessageBoxClass) {
            sent_ = true;
            const RECT now = WindowRect(sent->hwnd);
            RECT suggested{now.left, now.top, now.left + win::Scaled(now.right - now.left, kDpi),
                           now.top + win::Scaled(now.bottom - now.top, kDpi)};
            SendMessageW(sent->hwnd, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&suggested));
        }
        return CallNextHookEx(nullptr, code, wparam, lparam);
    }

    static inline bool sent_ = false;
    HHOOK hook_;
};

TEST_F(MessageBoxTest, ADpiChangeInsideTheFirstMoveLeavesOneOkButtonAtItsScaledPlace) {
    constexpr int kDpi = DpiChangeInFirstMove::kDpi;
    const std::wstring text = L"An error occurred.";
    MessageSeen seen;
    {
        const DpiChangeInFirstMove change;
        ShowAndDismiss(owner_->Get(), text, seen);
    }
    ASSERT_TRUE(seen.appeared);
    const int width = seen.window.right - seen.window.left;
    const int height = seen.window.bottom - seen.window.top;
    EXPECT_EQ(width, std::max<int>(Measured(text, kDpi).cx + 2 * win::Scaled(31, kDpi), win::Scaled(135, kDpi)));
    EXPECT_EQ(height, Measured(text, kDpi).cy + win::Scaled(122, kDpi));
    ASSERT_EQ(seen.buttons.size(), 1u);
    EXPECT_EQ(seen.buttons[0].id, app::kOkId);
    const RECT place = seen.buttons[0].place;
    EXPECT_EQ(place.left, width / 2 - win::Scaled(45, kDpi));
    EXPECT_EQ(place.top, height - win::Scaled(50, kDpi));
    EXPECT_EQ(place.right - place.left, win::Scaled(91, kDpi));
    EXPECT_EQ(place.bottom - place.top, win::Scaled(33, kDpi));
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheMessageIsOpen) {
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), L"An error occurred.", seen);
    EXPECT_FALSE(seen.owner_enabled);
    EXPECT_TRUE(IsWindowEnabled(owner_->Get()));
}

TEST_F(MessageBoxTest, TheCloseKeysGiveTheOkResult) {
    MessageSeen seen;
    EXPECT_EQ(ShowAndDismiss(owner_->Get(), L"An error occurred.", seen, Dismissal::kAltF4), app::kMessageOk);
    EXPECT_TRUE(IsWindowEnabled(owner_->Get()));
}

TEST_F(MessageBoxTest, AVeryShortMessageGetsTheMinimumWidth) {
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), L"Done.", seen);
    EXPECT_EQ(seen.window.right - seen.window.left, 135);
}

TEST_F(MessageBoxTest, AShortTextIsNeverWrappedNorWiderThanItsStart) {
    const std::wstring text = L"This feature is not available in the current version.";
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), text, seen);
    EXPECT_TRUE(seen.text == text);
    EXPECT_LE(seen.window.right - seen.window.left, 370);
    EXPECT_EQ(seen.window.right - seen.window.left, Measured(text).cx + 62);
}

TEST_F(MessageBoxTest, ALongTextIsWrappedAtWordsWithinTheWiderStart) {
    const std::wstring text =
        L"Your account could not be created because the analyzer service did not answer in time; please try again "
        L"in a few minutes.";
    ASSERT_GT(text.size(), 100u);
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), text, seen);
    ASSERT_NE(seen.text.find(L'\n'), std::wstring::npos);
    std::wstring unwrapped = seen.text;
    std::replace(unwrapped.begin(), unwrapped.end(), L'\n', L' ');
    EXPECT_TRUE(unwrapped == text) << "breaks replace spaces only";
    EXPECT_LE(Measured(seen.text).cx, 368);
    EXPECT_LE(seen.window.right - seen.window.left, 430);
    int lines = 1 + static_cast<int>(std::count(seen.text.begin(), seen.text.end(), L'\n'));
    EXPECT_EQ(seen.window.bottom - seen.window.top, Measured(seen.text).cy + 5 * (lines - 1) + 122);
}

TEST_F(MessageBoxTest, AWordWiderThanTheTextAreaWidensTheWindow) {
    const std::wstring word(60, L'W');
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), L"See " + word + L" now", seen);
    EXPECT_EQ(seen.window.right - seen.window.left, Measured(word).cx + 62);
}

// Rows of the body that hold text pixels, as runs of [first, last].
std::vector<std::pair<int, int>> TextBands(const Image& image) {
    std::vector<std::pair<int, int>> bands;
    for (int y = 43; y < image.height - 60; ++y) {
        bool text = false;
        for (int x = 31; x < image.width - 31 && !text; ++x) {
            text = image.At(x, y) != RGB(255, 255, 255);
        }
        if (!text) {
            continue;
        }
        if (!bands.empty() && bands.back().second == y - 1) {
            bands.back().second = y;
        } else {
            bands.push_back({y, y});
        }
    }
    return bands;
}

TEST_F(MessageBoxTest, TheChromeNoticeLeavesAParagraphGapBetweenItsSentences) {
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), kChromeMissing, seen, Dismissal::kOkButton, "chrome_notice");
    const int line_height = Measured(L"Google Chrome is required.").cy;
    const std::vector<std::pair<int, int>> bands = TextBands(seen.client);
    ASSERT_GE(bands.size(), 2u);
    const int first_line_top = 45;
    const int second_paragraph_top = first_line_top + line_height + 5 + 8;
    EXPECT_GE(bands[0].first, first_line_top);
    EXPECT_LT(bands[0].second, first_line_top + line_height);
    EXPECT_GE(bands[1].first, second_paragraph_top);
    EXPECT_LT(bands[1].first, second_paragraph_top + line_height);
}

TEST_F(MessageBoxTest, TheForcedBreakMarkerStartsANewLine) {
    MessageSeen seen;
    ShowAndDismiss(owner_->Get(), L"First <nl> Second", seen);
    EXPECT_TRUE(seen.text == L"First \nSecond");
    const std::vector<std::pair<int, int>> bands = TextBands(seen.client);
    ASSERT_EQ(bands.size(), 2u);
}

struct SpokenMessageCase {
    const char* name;
    std::wstring text;
    std::wstring spoken;
};

// Read out as it appears, the message is one run of words; its OK is a push
// button whose default action closes it, as its click does.
TEST_F(MessageBoxTest, AScreenReaderHearsTheMessageAppearAsADialogNamedByItsWholeTextAndPressesOk) {
    const std::wstring wrapped =
        L"Your account could not be created because the analyzer service did not answer in time; please try again "
        L"in a few minutes.";
    const SpokenMessageCase cases[] = {
        {"one line", L"An error occurred.", L"An error occurred."},
        {"paragraphs", kChromeMissing,
         L"Google Chrome is required. Please download and install the latest version of Google Chrome."},
        {"wrapped", wrapped, wrapped},
        {"forced break", L"First <nl> Second", L"First Second"},
    };
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    for (const SpokenMessageCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<HeardEvent> appeared;
        std::optional<Spoken> ok;
        HRESULT pressed = E_FAIL;
        bool closed_by_helper = false;
        std::thread helper([&] {
            appeared = reader.WaitToHear([](const HeardEvent& heard) { return heard.event == L"dialog"; });
            if (appeared) {
                HWND ok_button = GetDlgItem(appeared->window, app::kOkId);
                ok = reader.Read(ok_button);
                pressed = reader.Press(ok_button);
            }
            if (HWND left_open = FindWindowW(kMessageBoxClass, nullptr);
                left_open != nullptr && !WaitUntil([&] { return !IsWindow(left_open); })) {
                closed_by_helper = true;
                PostMessageW(left_open, WM_CLOSE, 0, 0);
            }
        });
        const int result = app::ShowMessage(owner_->Get(), c.text.c_str());
        helper.join();
        ASSERT_TRUE(appeared) << "the message's appearance is heard";
        EXPECT_EQ(appeared->object.role, ROLE_SYSTEM_DIALOG);
        EXPECT_TRUE(appeared->object.name == c.spoken);
        ASSERT_TRUE(ok);
        EXPECT_EQ(ok->role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_TRUE(ok->name == L"OK");
        EXPECT_TRUE(ok->default_action == L"Press");
        EXPECT_EQ(pressed, S_OK);
        EXPECT_FALSE(closed_by_helper) << "closed by its OK";
        EXPECT_EQ(result, app::kMessageOk);
    }
}

struct ButtonSetCase {
    app::MessageButtonSet set;
    int minimum_width;
    std::vector<std::pair<std::wstring, int>> buttons;
    std::vector<int> lefts;
};

TEST_F(MessageBoxTest, EachButtonSetPlacesItsButtonsAndGivesTheirResults) {
    const ButtonSetCase cases[] = {
        {app::kYesNoButtons, 226, {{L"Yes", app::kYesId}, {L"No", app::kNoId}}, {226 / 2 - 91, 226 / 2 + 1}},
        {app::kYesNoCancelButtons,
         319,
         {{L"Yes", app::kYesId}, {L"No", app::kNoId}, {L"Cancel", app::kCancelId}},
         {319 / 2 - 137, 319 / 2 - 45, 319 / 2 + 47}},
    };
    for (const ButtonSetCase& c : cases) {
        for (std::size_t pressed = 0; pressed < c.buttons.size(); ++pressed) {
            SCOPED_TRACE(testing::Message() << "set " << c.set << " button " << pressed);
            app::MessageBoxParams params{c.set, 0, 1};
            HWND window = CreateWindowExW(0, kMessageBoxClass, L"Go?", WS_POPUP, 0, 0, 370, 100, nullptr, nullptr,
                                          GetModuleHandleW(nullptr), &params);
            ASSERT_NE(window, nullptr);
            ShowWindow(window, SW_SHOWNORMAL);
            EXPECT_EQ(WindowRect(window).right - WindowRect(window).left, c.minimum_width);
            for (std::size_t i = 0; i < c.buttons.size(); ++i) {
                HWND button = GetDlgItem(window, c.buttons[i].second);
                ASSERT_NE(button, nullptr);
                EXPECT_TRUE(TextOf(button) == c.buttons[i].first);
                EXPECT_EQ(ChildRect(button).left, c.lefts[i]);
            }
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(c.buttons[pressed].second, 0), 0);
            const int result = win::RunMessageLoop(window);
            const int expected = c.buttons[pressed].second == app::kCancelId ? app::kMessageCancel
                                 : c.buttons[pressed].second == app::kYesId  ? app::kMessageYes
                                                                             : app::kMessageNo;
            EXPECT_EQ(result, expected);
        }
    }
}

struct KeyCase {
    int set;
    std::vector<WORD> keys;
    // 0: the keys leave the window open.
    int result;
};

TEST_F(MessageBoxTest, EnterChoosesTheDefaultButtonAndEscapeTheCancelOrOnlyOne) {
    const KeyCase cases[] = {
        {app::kOkButton, {VK_RETURN}, app::kMessageOk},
        {app::kOkButton, {VK_ESCAPE}, app::kMessageOk},
        {app::kYesNoButtons, {VK_RETURN}, app::kMessageYes},
        {app::kYesNoButtons, {VK_ESCAPE}, 0},
        {app::kYesNoButtons, {VK_TAB, VK_TAB, VK_RETURN}, app::kMessageNo},
        {app::kYesNoCancelButtons, {VK_RETURN}, app::kMessageYes},
        {app::kYesNoCancelButtons, {VK_ESCAPE}, app::kMessageCancel},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << ", " << c.keys.size() << " keys, result " << c.result);
        app::MessageBoxParams params{c.set, 0, 1};
        HWND window = CreateWindowExW(0, kMessageBoxClass, L"Go?", WS_POPUP, 0, 0, 370, 100, owner_->Get(), nullptr,
                                      GetModuleHandleW(nullptr), &params);
        ASSERT_NE(window, nullptr);
        bool stayed_open = false;
        bool closed_by_helper = false;
        std::thread helper([&] {
            if (!WaitUntil([&] { return IsWindowVisible(window) && GetForegroundWindow() == window; })) {
                return;
            }
            for (const WORD key : c.keys) {
                PressKey(key);
                Sleep(50);
            }
            if (c.result == 0) {
                Sleep(300);
                stayed_open = IsWindow(window);
            }
            if (!WaitUntil([&] { return !IsWindow(window); }, milliseconds(c.result == 0 ? 0 : 3000))) {
                closed_by_helper = true;
                PostMessageW(window, WM_COMMAND, MAKEWPARAM(app::kNoId, 0), 0);
            }
        });
        const int result = win::RunModalLoop(window, owner_->Get());
        helper.join();
        if (c.result == 0) {
            EXPECT_TRUE(stayed_open);
            EXPECT_EQ(result, app::kMessageNo);
        } else {
            EXPECT_FALSE(closed_by_helper) << "the keys left it open";
            EXPECT_EQ(result, c.result);
        }
        EXPECT_TRUE(IsWindowEnabled(owner_->Get()));
    }
}

TEST_F(MessageBoxTest, TheTopRowsDragTheWindowAlsoLeftOfThePrimaryScreen) {
    app::MessageBoxParams params{app::kOkButton, 0, 0};
    HWND window = CreateWindowExW(0, kMessageBoxClass, L"Drag me", WS_POPUP, -600, 300, 370, 100, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), &params);
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, -600, 300, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ShowWindow(window, SW_SHOWNA);
    const RECT rect = WindowRect(window);
    const auto hit = [&](int y) {
        return SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(rect.left + 20), rect.top + y));
    };
    EXPECT_EQ(hit(0), HTCAPTION);
    EXPECT_EQ(hit(28), HTCAPTION);
    EXPECT_EQ(hit(29), HTCLIENT);
    DestroyWindow(window);
}

}  // namespace
}  // namespace velmo::test
