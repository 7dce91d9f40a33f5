#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <wincrypt.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/credentials.h"
#include "app/cue_edit.h"
#include "app/image_button.h"
#include "app/message_box.h"
#include "app/schedule_window.h"
#include "app/skinned_frame.h"
#include "build_settings.h"
#include "resources/resource_ids.h"
#include "service/https_memory.h"
#include "tests/app/main_window_fixture.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "tests/app/shown_message.h"
#include "win/display_scale.h"
#include "win/message_loop.h"

namespace velmo::test {
namespace {

using namespace app;

// A value as it lies in the registry. No bytes stand for a value that could not be read, and
// equality takes in the type as well as the bytes.
struct StoredValue {
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;

    bool operator==(const StoredValue&) const = default;
};

StoredValue ReadStored(const wchar_t* name) {
    StoredValue value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kCredentialsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return value;
    }
    DWORD size = 0;
    // The first query has no buffer and only asks for the size; the second fetches the data into a
    // buffer of that size.
    if (RegQueryValueExW(key, name, nullptr, &value.type, nullptr, &size) == ERROR_SUCCESS) {
        value.bytes.resize(size);
        RegQueryValueExW(key, name, nullptr, &value.type, value.bytes.data(), &size);
    }
    RegCloseKey(key);
    return value;
}

void Store(const wchar_t* name, DWORD type, const void* data, std::size_t size) {
    HKEY key = nullptr;
    // The assertion returns from this helper alone, so a test that called it goes on. An existing
    // key is opened rather than replaced, which lets a test store "U" and "P" one after the other.
    ASSERT_EQ(
        RegCreateKeyExW(HKEY_CURRENT_USER, kCredentialsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
    RegCloseKey(key);
}

void StoreString(const wchar_t* name, const std::wstring& text) {
    // The size is in bytes and takes in the terminating zero: "player.one" gives (10 + 1) * 2 =
    // 22.
    Store(name, REG_SZ, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
}

void StoreProtected(const std::wstring& password) {
    // The blob carries no terminating zero: "pa55word" is 8 * 2 = 16 bytes. The cast is needed
    // because DATA_BLOB has no const pointer; the input is only read.
    DATA_BLOB input{static_cast<DWORD>(password.size() * sizeof(wchar_t)),
                    reinterpret_cast<BYTE*>(const_cast<wchar_t*>(password.data()))};
    DATA_BLOB output{};
    // With this flag the call fails instead of showing a prompt, which would hang an unattended
    // test.
    ASSERT_TRUE(CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output));
    Store(L"P", REG_BINARY, output.pbData, output.cbData);
    // Windows allocates the output, and the caller has to free it with LocalFree. A failed
    // assertion in Store still comes back here, so the buffer is freed then too.
    LocalFree(output.pbData);
}

// The stored "P" as text, whichever form it has; never printed by the tests.
std::wstring StoredPassword(const StoredValue& value) {
    // A password left as plain REG_SZ gives an empty text here, so a test that expects the
    // password also proves that it was stored in the protected form.
    if (value.type != REG_BINARY) {
        return {};
    }
    DATA_BLOB input{static_cast<DWORD>(value.bytes.size()), const_cast<BYTE*>(value.bytes.data())};
    DATA_BLOB output{};
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)) {
        return {};
    }
    // The length comes from the byte count, not from a zero, so a stray terminator in the
    // protected data would make the comparison fail.
    std::wstring text(reinterpret_cast<const wchar_t*>(output.pbData), output.cbData / sizeof(wchar_t));
    LocalFree(output.pbData);
    return text;
}

std::wstring StoredText(const StoredValue& value) {
    if (value.type != REG_SZ || value.bytes.size() < sizeof(wchar_t)) {
        return {};
    }
    return std::wstring(reinterpret_cast<const wchar_t*>(value.bytes.data()));
}

// One row of the expected layout. The rectangle holds edges, not sizes: the user name field from
// 70 to 230 and 161 to 194 is 160 wide and 33 high.
struct ControlPlace {
    int id;
    const wchar_t* class_name;
    const wchar_t* text;
    RECT place;
};

TEST_F(MainWindowTest, TheWindowIsCentredAndItsControlsStandInTheirPlaces) {
    Open();
    const RECT window = WindowRect(window_);
    EXPECT_EQ(window.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 150);
    EXPECT_EQ(window.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 218);
    EXPECT_EQ(window.right - window.left, 300);
    EXPECT_EQ(window.bottom - window.top, 437);
    const ControlPlace controls[] = {
        {kCloseButtonId, kImageButtonClass, L"", {244, 1, 289, 21}},
        {kScheduleButtonId, kImageButtonClass, L"", {212, 1, 242, 21}},
        {kUserNameId, kCueEditClass, L"", {70, 161, 230, 194}},
        {kPasswordId, kCueEditClass, L"", {70, 198, 230, 231}},
        {kLoginId, kImageButtonClass, L"Login", {49, 259, 149, 292}},
        {kSignUpId, kImageButtonClass, L"Signup", {151, 259, 251, 292}},
        {kPreRaceId, kImageButtonClass, L"Pre-Race", {49, 297, 149, 330}},
        {kPostRaceId, kImageButtonClass, L"Post-Race", {151, 297, 251, 330}},
        {kGadgetsId, kImageButtonClass, L"Gadgets", {49, 335, 149, 368}},
        {kHelpId, kImageButtonClass, L"Help", {151, 335, 251, 368}},
        {kUpdateGadgetsId, kImageButtonClass, L"Update Gadgets Data", {49, 380, 251, 413}},
    };
    for (const ControlPlace& c : controls) {
        SCOPED_TRACE(c.id);
        HWND control = Control(c.id);
        ASSERT_NE(control, nullptr);
        std::array<wchar_t, 64> class_name{};
        GetClassNameW(control, class_name.data(), static_cast<int>(class_name.size()));
        EXPECT_TRUE(std::wstring(class_name.data()) == c.class_name);
        if (std::wstring(c.class_name) == kImageButtonClass) {
            EXPECT_TRUE(TextOf(control) == c.text);
        }
        const RECT place = ChildRect(control);
        EXPECT_EQ(place.left, c.place.left);
        EXPECT_EQ(place.top, c.place.top);
        EXPECT_EQ(place.right, c.place.right);
        EXPECT_EQ(place.bottom, c.place.bottom);
    }
}

// Wine cannot show a move between screens of different scales, so the test
// sends what Windows sends then.
TEST_F(MainWindowTest, MovedToAScreenOfAnotherScaleTheWindowTakesTheSuggestedPlaceAndItsControlsFollow) {
    constexpr int kDpi = 144;
    Open();
    std::vector<std::pair<HWND, RECT>> before;
    for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        before.emplace_back(child, ChildRect(child));
    }
    ASSERT_EQ(before.size(), 11u);
    const RECT suggested{60, 40, 60 + 450, 40 + 656};
    SendMessageW(window_, WM_DPICHANGED, MAKEWPARAM(kDpi, kDpi), reinterpret_cast<LPARAM>(&suggested));

    const RECT window = WindowRect(window_);
    EXPECT_EQ(window.left, suggested.left);
    EXPECT_EQ(window.top, suggested.top);
    EXPECT_EQ(window.right, suggested.right);
    EXPECT_EQ(window.bottom, suggested.bottom);
    for (const auto& [child, place] : before) {
        SCOPED_TRACE(GetDlgCtrlID(child));
        const RECT expected = win::Scaled(place, kDpi);
        const RECT now = ChildRect(child);
        EXPECT_EQ(now.left, expected.left);
        EXPECT_EQ(now.top, expected.top);
        EXPECT_EQ(now.right, expected.right);
        EXPECT_EQ(now.bottom, expected.bottom);
    }
    const auto hit_at_row = [&](int y) {
        const POINT point = ScreenPoint(window_, 150, y);
        return SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    };
    EXPECT_EQ(hit_at_row(win::Scaled(kDragAreaHeight, kDpi) - 1), HTCAPTION) << "the drag area grew with the title";
    EXPECT_EQ(hit_at_row(win::Scaled(kDragAreaHeight, kDpi)), HTCLIENT);

    const RECT pre_race = ChildRect(Control(kPreRaceId));
    const std::wstring shown = MessageShownBy([&] {
        ClickAt(ScreenPoint(window_, (pre_race.left + pre_race.right) / 2, (pre_race.top + pre_race.bottom) / 2));
        PumpFor(milliseconds(300));
    });
    EXPECT_TRUE(shown == L"This feature is not available in the current version.");
    SavePng(CaptureClient(window_), "screenshots/main_window_moved_to_150.png");
}

TEST_F(MainWindowTest, TheControlsAreSetUpWithTheirSkinsLimitsAndCues) {
    Open();
    EXPECT_EQ(SendMessageW(Control(kCloseButtonId), kButtonSkin, 0, 0), VELMO_BITMAP_CLOSE_BUTTON);
    EXPECT_EQ(SendMessageW(Control(kCloseButtonId), kButtonPaintMode, 0, 0), kWholeImageSkin);
    EXPECT_EQ(SendMessageW(Control(kScheduleButtonId), kButtonSkin, 0, 0), VELMO_BITMAP_CLOCK_BUTTON);
    EXPECT_EQ(SendMessageW(Control(kScheduleButtonId), kButtonPaintMode, 0, 0), kWholeImageSkin);
    for (const int id : {kLoginId, kSignUpId, kPreRaceId, kPostRaceId, kGadgetsId, kHelpId, kUpdateGadgetsId}) {
        EXPECT_EQ(SendMessageW(Control(id), kButtonSkin, 0, 0), VELMO_BITMAP_TEXT_BUTTON) << id;
        EXPECT_EQ(SendMessageW(Control(id), kButtonInset, 0, 0), 2) << id;
    }
    for (const auto& [id, cue] :
         {std::pair{kUserNameId, L"Velmo Username"}, std::pair{kPasswordId, L"Velmo Password"}}) {
        EXPECT_EQ(SendMessageW(Control(id), EM_GETLIMITTEXT, 0, 0), 49) << "as many bytes as a credential may have";
        std::array<wchar_t, 64> shown{};
        SendMessageW(Control(id), kEditCueText, MAKEWPARAM(0, 64), reinterpret_cast<LPARAM>(shown.data()));
        EXPECT_TRUE(std::wstring(shown.data()) == cue);
    }
    EXPECT_EQ(SendMessageW(Control(kUserNameId), EM_GETPASSWORDCHAR, 0, 0), 0);
    EXPECT_NE(SendMessageW(Control(kPasswordId), EM_GETPASSWORDCHAR, 0, 0), 0);
}

// In HTTPS, also once the service has been seen speaking it.
TEST_F(MainWindowTest, TheServiceButtonsOpenTheirPagesInTheBrowser) {
    Open();
    const std::wstring host =
        L"https://" + std::wstring(build::kServiceHost, build::kServiceHost + strlen(build::kServiceHost));
    const std::pair<int, const wchar_t*> pages[] = {
        {kLoginId, L"/login.php"}, {kHelpId, L"/updates.php"}, {kGadgetsId, L"/gadgets.php"}};
    for (const bool remembered : {false, true}) {
        if (remembered) {
            service::RememberHttps(service::UserHttpsMemory(), build::kServiceHost);
        }
        for (const auto& [id, path] : pages) {
            opened_urls_.clear();
            SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(Control(id)));
            ASSERT_EQ(opened_urls_.size(), 1u);
            EXPECT_TRUE(opened_urls_[0] == host + path) << id << (remembered ? ", remembered" : "");
        }
    }
    opened_urls_.clear();
    ClickAt(ScreenPoint(Control(kLoginId), 50, 16));
    PumpUntil([&] { return !opened_urls_.empty(); });
    EXPECT_EQ(opened_urls_.size(), 1u) << "a real click reaches the command";
    EXPECT_EQ(jobs_run_, 0);
}

TEST_F(MainWindowTest, UnknownCommandsAndFieldNoticesDoNothing) {
    Open();
    for (const int id : {static_cast<int>(kUserNameId), static_cast<int>(kPasswordId), 999, 1037}) {
        SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), 0);
    }
    EXPECT_TRUE(opened_urls_.empty());
    EXPECT_EQ(jobs_run_, 0);
    EXPECT_TRUE(IsWindow(window_));
}

TEST_F(MainWindowTest, PreRaceAndPostRaceOnlySayTheyAreNotAvailable) {
    Open();
    for (const int id : {kPreRaceId, kPostRaceId}) {
        const std::wstring shown = MessageShownBy(
            [&] { SendMessageW(window_, WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(Control(id))); });
        EXPECT_TRUE(shown == L"This feature is not available in the current version.") << id;
    }
    EXPECT_EQ(jobs_run_, 0);
    // A modal message disables its owner while it is up; a window left disabled would take no more
    // clicks or keys.
    EXPECT_TRUE(IsWindowEnabled(window_));
}

// One attempt to start a job with a given pair. The job is the id of the button whose command is
// sent.
struct CredentialLimitCase {
    const char* name;
    int job;
    std::wstring user_name;
    std::wstring password;
    // What the job gets as the password; empty when no job may run.
    std::string sent_password;
};

// A pasted or remembered credential may be longer than typing allows.
TEST_F(MainWindowTest, ACredentialTooLongToSendWholeIsRefusedAloudAndOneAtTheLimitIsSentWhole) {
    // This letter is one wide character but two bytes in UTF-8, so 24 of them make 48 bytes. That
    // tells a limit in bytes from one in characters.
    std::wstring two_byte_24;
    std::string two_byte_24_utf8;
    for (int i = 0; i < 24; ++i) {
        two_byte_24 += L"\u00df";
        two_byte_24_utf8 += "\xc3\x9f";
    }
    // The second password has only 25 characters but 50 bytes and is refused; the third has 48 + 1
    // = 49 bytes and passes. The user name has 50 one-byte characters, one too many.
    const CredentialLimitCase cases[] = {
        {"50-byte user name", kUpdateGadgetsId, std::wstring(50, L'u'), L"pa55word", ""},
        {"password of 25 two-byte characters", kSignUpId, L"player.one", two_byte_24 + L"\u00df", ""},
        {"49-byte password", kUpdateGadgetsId, L"player.one", two_byte_24 + L"a", two_byte_24_utf8 + "a"},
    };
    Open();
    for (const CredentialLimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same window serves all the cases, so what the last job left behind is cleared before
        // the next.
        jobs_run_ = 0;
        job_password_.clear();
        // An edit's typing limit does not hold for text set by a message, which is how the
        // overlong values get into the fields.
        SetField(kUserNameId, c.user_name);
        SetField(kPasswordId, c.password);
        // A message is expected either way: the refusal, or the result of the job that ran.
        std::wstring shown = MessageShownBy(
            [&] { SendMessageW(window_, WM_COMMAND, MAKEWPARAM(c.job, 0), reinterpret_cast<LPARAM>(Control(c.job))); });
        // The box breaks its text into lines at spaces.
        std::replace(shown.begin(), shown.end(), L'\n', L' ');
        if (c.sent_password.empty()) {
            EXPECT_EQ(jobs_run_, 0);
            EXPECT_NE(shown.find(L"too long"), std::wstring::npos);
            EXPECT_NE(shown.find(L"at most 49 bytes"), std::wstring::npos);
        } else {
            EXPECT_EQ(jobs_run_, 1);
            EXPECT_TRUE(job_password_ == c.sent_password) << "the job gets the whole password";
        }
        EXPECT_TRUE(IsWindowEnabled(window_));
    }
}

// GetFocus only knows the windows of the calling thread, so a helper thread has to ask about the
// window's thread in this way. The call fails unless cbSize is set, and a failure gives null, as
// if nothing had the focus.
HWND FocusOf(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof(info);
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// The control holding the keyboard focus of the thread's windows; a field
// for its inner edit.
int FocusedControl(DWORD thread) {
    HWND focus = FocusOf(thread);
    if (focus == nullptr) {
        return 0;
    }
    // A field is a control with an edit inside it, and the edit is what holds the focus. Going up
    // to its parent gives the id that the tests know.
    if (GetDlgCtrlID(focus) == kInnerEditId) {
        focus = GetParent(focus);
    }
    return GetDlgCtrlID(focus);
}

// A key to press and the id of the control that must have the focus afterwards. Letters are given
// as capitals because that is their virtual key code.
struct KeyStep {
    WORD key;
    bool shift;
    int focused_after;
};

TEST_F(MainWindowTest, TabMovesThroughTheFieldsThenTheTextButtonsInTheirVisualOrderThenTheClock) {
    const KeyStep steps[] = {
        {'U', false, kUserNameId},    {VK_TAB, false, kPasswordId},      {VK_TAB, false, kLoginId},
        {VK_TAB, false, kSignUpId},   {VK_TAB, false, kPreRaceId},       {VK_TAB, false, kPostRaceId},
        {VK_TAB, false, kGadgetsId},  {VK_TAB, false, kHelpId},          {VK_TAB, false, kUpdateGadgetsId},
        {VK_TAB, true, kHelpId},      {VK_TAB, false, kUpdateGadgetsId}, {VK_TAB, false, kScheduleButtonId},
        {VK_TAB, false, kUserNameId}, {VK_TAB, false, kPasswordId},      {'P', false, kPasswordId},
    };
    Open();
    const DWORD thread = GetCurrentThreadId();
    std::vector<int> focused;
    std::wstring typed_user_name;
    std::wstring typed_password;
    std::thread helper([&] {
        for (const KeyStep& step : steps) {
            const int before = FocusedControl(thread);
            PressKey(step.key, step.shift);
            WaitUntil([&] { return FocusedControl(thread) != before; }, milliseconds(step.key == VK_TAB ? 1000 : 100));
            focused.push_back(FocusedControl(thread));
        }
        typed_user_name = FieldText(kUserNameId);
        typed_password = FieldText(kPasswordId);
        PostMessageW(window_, WM_CLOSE, 0, 0);
    });
    // The program's own loop, which passes the dialog keys on.
    win::RunMessageLoop(window_);
    helper.join();
    ASSERT_EQ(focused.size(), std::size(steps));
    for (std::size_t i = 0; i < focused.size(); ++i) {
        EXPECT_EQ(focused[i], steps[i].focused_after) << "step " << i;
    }
    EXPECT_TRUE(typed_user_name == L"u");
    EXPECT_TRUE(typed_password == L"p") << "each key went to the focused field";
}

TEST_F(MainWindowTest, AScreenReaderHearsTheWindowsNameAndEachButtonAsAPushButtonNamedByItsCaption) {
    Open();
    ScreenReader reader;
    const std::optional<Spoken> main = reader.Read(window_);
    ASSERT_TRUE(main);
    EXPECT_TRUE(main->name == L"VelmoAnalyzer");
    const std::pair<int, const wchar_t*> buttons[] = {
        {kCloseButtonId, L"Close"},
        {kLoginId, L"Login"},
        {kSignUpId, L"Signup"},
        {kPreRaceId, L"Pre-Race"},
        {kPostRaceId, L"Post-Race"},
        {kGadgetsId, L"Gadgets"},
        {kHelpId, L"Help"},
        {kUpdateGadgetsId, L"Update Gadgets Data"},
        {kScheduleButtonId, L"Update on its own"},
    };
    for (const auto& [id, name] : buttons) {
        SCOPED_TRACE(id);
        const std::optional<Spoken> spoken = reader.Read(Control(id));
        ASSERT_TRUE(spoken);
        EXPECT_EQ(spoken->role, ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_TRUE(spoken->name == name);
        EXPECT_TRUE(spoken->default_action == L"Press");
    }
}

struct FocusStep {
    bool shift;
    int control;
    long role;
    std::wstring name;
};

TEST_F(MainWindowTest, AScreenReaderHearsTheFocusThatTabMovesAndAltF4ClosesTheWindow) {
    const FocusStep steps[] = {
        {false, kPasswordId, ROLE_SYSTEM_TEXT, FieldName(L"Velmo Password")},
        {false, kLoginId, ROLE_SYSTEM_PUSHBUTTON, L"Login"},
        {true, kPasswordId, ROLE_SYSTEM_TEXT, FieldName(L"Velmo Password")},
        {true, kUserNameId, ROLE_SYSTEM_TEXT, FieldName(L"Velmo Username")},
    };
    Open();
    // The field's focus is in the edit inside it.
    const auto focus_of = [&](int id) {
        HWND control = Control(id);
        HWND inner = GetDlgItem(control, kInnerEditId);
        return inner != nullptr ? inner : control;
    };
    std::vector<std::optional<HeardEvent>> heard;
    bool closed_by_keys = false;
    std::thread helper([&] {
        ScreenReader reader;
        for (const FocusStep& step : steps) {
            PressKey(VK_TAB, step.shift);
            HWND expected = focus_of(step.control);
            heard.push_back(reader.WaitToHear(
                [&](const HeardEvent& event) { return event.event == L"focus" && event.window == expected; }));
        }
        PressAltF4();
        closed_by_keys = WaitUntil([&] { return !IsWindow(window_); }, milliseconds(2000));
        if (!closed_by_keys) {
            PostMessageW(window_, WM_CLOSE, 0, 0);
        }
    });
    // The program's own loop, which passes the dialog keys on.
    win::RunMessageLoop(window_);
    helper.join();
    ASSERT_EQ(heard.size(), std::size(steps));
    for (std::size_t i = 0; i < heard.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(heard[i]);
        EXPECT_EQ(heard[i]->object.role, steps[i].role);
        EXPECT_TRUE(heard[i]->object.name == steps[i].name);
        EXPECT_TRUE(heard[i]->object.Has(STATE_SYSTEM_FOCUSED));
        EXPECT_EQ(heard[i]->object.Has(STATE_SYSTEM_PROTECTED), steps[i].control == kPasswordId);
    }
    EXPECT_TRUE(closed_by_keys);
}

// What is remembered before the window opens, and the field that must then have the focus. Null
// means that the value is not stored at all.
struct FirstFieldCase {
    const char* name;
    const wchar_t* user_name;
    const wchar_t* password;
    int focused;
};

// The password gets the focus only when the user name is there and the password is missing; in the
// other three cases it is the user name.
TEST_F(MainWindowTest, TheFirstFieldToFillHasTheFocusAtStart) {
    const FirstFieldCase cases[] = {
        {"nothing remembered", nullptr, nullptr, kUserNameId},
        {"both remembered", L"player.one", L"pa55word", kUserNameId},
        {"only the user name remembered", L"player.one", nullptr, kPasswordId},
        {"only the password remembered", nullptr, L"pa55word", kUserNameId},
    };
    for (const FirstFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.user_name) {
            StoreString(L"U", c.user_name);
        }
        if (c.password) {
            StoreProtected(c.password);
        }
        Open();
        EXPECT_EQ(FocusedControl(GetCurrentThreadId()), c.focused);
        EXPECT_EQ(GetFocus(), GetDlgItem(Control(c.focused), kInnerEditId)) << "typing goes into it";
        // The window goes before the key is deleted, so that nothing of this case is left for the
        // next. The pumping between them takes the quit message out of the queue.
        DestroyWindow(window_);
        PumpFor(milliseconds(20));
        DeleteCredentialsKey();
    }
}

// What a helper thread saw of the focused control and its mark.
struct FocusSeen {
    int after_tabs = 0;
    bool mark_after_tabs = false;
    int jobs_after_space = 0;
    bool message_after_space = false;
    int after_message = 0;
    bool mark_after_message = false;
};

TEST_F(MainWindowTest, TabReachesUpdateGadgetsDataWhichShowsItsMarkAndSpaceRunsItsJob) {
    StoreString(L"U", L"player.one");
    StoreProtected(L"pa55word");
    Open();
    const DWORD thread = GetCurrentThreadId();
    HWND update = Control(kUpdateGadgetsId);
    // Taken while the focus is still in a field, as the picture without a mark that later ones are
    // compared with.
    const Image plain = CaptureScreen(WindowRect(update));
    const auto marked = [&] { return ShowsFocusMark(CaptureScreen(WindowRect(update)), plain); };
    FocusSeen seen;
    std::thread helper([&] {
        // Eight steps lead from the user name to the last button: the password, then the seven
        // text buttons. Each waits for the focus to move, so that no Tab is pressed before the
        // last one has worked.
        for (int i = 0; i < 8; ++i) {
            const int before = FocusedControl(thread);
            PressKey(VK_TAB);
            WaitUntil([&] { return FocusedControl(thread) != before; }, milliseconds(1000));
        }
        seen.after_tabs = FocusedControl(thread);
        seen.mark_after_tabs = WaitUntil(marked, milliseconds(1000));
        SavePng(CaptureScreen(WindowRect(window_)), "screenshots/main_window_focus_mark.png");
        PressKey(VK_SPACE);
        HWND message = WaitForWindow(kMessageBoxClass);
        // By now the message with the job's result is up, so the job has run and a second one
        // would be counted too.
        seen.jobs_after_space = jobs_run_;
        seen.message_after_space = message != nullptr && TextOf(message) == L"Gadgets update completed.";
        // A key goes where the focus is when it is pressed.
        WaitUntil([&] { return FocusOf(thread) == message; });
        PressKey(VK_RETURN);
        // If no message came, the wait ends at once and the expectations below report it.
        WaitUntil([&] { return message == nullptr || !IsWindow(message); });
        WaitUntil([&] { return FocusedControl(thread) == kUpdateGadgetsId; }, milliseconds(1000));
        seen.after_message = FocusedControl(thread);
        // The mark is waited for, as painting follows the change of focus only after a while.
        seen.mark_after_message = WaitUntil(marked, milliseconds(1000));
        PostMessageW(window_, WM_CLOSE, 0, 0);
    });
    win::RunMessageLoop(window_);
    helper.join();
    EXPECT_EQ(seen.after_tabs, kUpdateGadgetsId);
    EXPECT_TRUE(seen.mark_after_tabs);
    EXPECT_EQ(seen.jobs_after_space, 1) << "Space ran the job";
    EXPECT_TRUE(seen.message_after_space);
    EXPECT_EQ(seen.after_message, kUpdateGadgetsId) << "Enter closed the message and the focus came back";
    EXPECT_TRUE(seen.mark_after_message);
    EXPECT_EQ(job_user_name_, "player.one");
}

// One way for another window to come between two key presses in the password field.
struct ReturnCase {
    const char* name;
    int command;
    // Empty: the job shows no message, only the wait window.
    std::string job_result;
    // Typed into the field before the other window came.
    std::wstring typed_before;
};

TEST_F(MainWindowTest, TypingGoesBackIntoTheFieldThatHadTheFocusAfterAMessageOrTheWaitWindow) {
    const ReturnCase cases[] = {
        {"a message closed with Enter", kPreRaceId, "", L"a"},
        {"the wait window", kUpdateGadgetsId, "", L"a"},
        {"the wait window and the job's message closed with Enter", kUpdateGadgetsId, "Gadgets update completed.",
         L"a"},
        // As at start, when the wait window may show while a driver is fetched.
        {"the wait window over the empty field", kUpdateGadgetsId, "", L""},
    };
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the window opens, while no job can be reading it.
        job_result_ = c.job_result;
        jobs_run_ = 0;
        Open();
        const DWORD thread = GetCurrentThreadId();
        std::wstring typed;
        bool shown = false;
        std::thread helper([&] {
            // With nothing stored the focus starts in the user name, so one Tab reaches the
            // password.
            PressKey(VK_TAB);
            WaitUntil([&] { return FocusedControl(thread) == kPasswordId; }, milliseconds(1000));
            for (const wchar_t key : c.typed_before) {
                PressKey(static_cast<WORD>(towupper(key)));
            }
            // A posted command comes before the input still queued.
            WaitUntil([&] { return FieldText(kPasswordId) == c.typed_before; }, milliseconds(1000));
            // As from its button, but with the focus left in the field.
            PostMessageW(window_, WM_COMMAND, MAKEWPARAM(c.command, 0), 0);
            // Until the job has started, the window is still enabled and the field still has the
            // focus, so the wait for their return further down could pass too early.
            if (c.command == kUpdateGadgetsId) {
                WaitUntil([&] { return jobs_run_ > 0; });
            }
            if (c.command == kPreRaceId || !c.job_result.empty()) {
                HWND message = WaitForWindow(kMessageBoxClass);
                // A key goes where the focus is when it is pressed.
                WaitUntil([&] { return FocusOf(thread) == message; });
                PressKey(VK_RETURN);
                WaitUntil([&] { return message == nullptr || !IsWindow(message); });
            }
            // Both are needed before the next key: a key pressed while the window is disabled or
            // the focus is elsewhere would be lost to the field.
            WaitUntil([&] { return IsWindowEnabled(window_) && FocusedControl(thread) == kPasswordId; });
            PressKey('B');
            // After "a" the field must read "ab". Were the old text selected when the focus came
            // back, the new letter would replace it and leave "b".
            WaitUntil([&] { return FieldText(kPasswordId) == c.typed_before + L"b"; }, milliseconds(1000));
            typed = FieldText(kPasswordId);
            // The inner edit is hidden while an empty field shows its cue, so text could be typed
            // correctly and still not be seen.
            shown = IsWindowVisible(GetDlgItem(Control(kPasswordId), kInnerEditId));
            PostMessageW(window_, WM_CLOSE, 0, 0);
        });
        win::RunMessageLoop(window_);
        helper.join();
        EXPECT_TRUE(typed == c.typed_before + L"b");
        EXPECT_TRUE(shown) << "what is typed shows";
        // Exactly one job for the update command, and none for the command that only shows a
        // message.
        EXPECT_EQ(jobs_run_, c.command == kUpdateGadgetsId ? 1 : 0);
        DeleteCredentialsKey();
    }
}

TEST_F(MainWindowTest, NoStoredCredentialsLeaveBothFieldsEmptyWithTheirCues) {
    Open();
    EXPECT_TRUE(FieldText(kUserNameId).empty());
    EXPECT_TRUE(FieldText(kPasswordId).empty());
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Control(kUserNameId), kInnerEditId)))
        << "the user name has the focus, and shows its caret over its cue";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Control(kPasswordId), kInnerEditId)));
    // With the focus on the window itself neither field has a caret to show, so the empty user
    // name goes back to its cue.
    SetFocus(window_);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(Control(kUserNameId), kInnerEditId)));
    SavePng(CaptureScreen(WindowRect(window_)), "screenshots/main_window_empty.png");
}

TEST_F(MainWindowTest, StoredCredentialsComeBackWithTheProtectedPassword) {
    StoreString(L"U", L"player.one");
    StoreProtected(L"pa55word");
    Open();
    EXPECT_TRUE(FieldText(kUserNameId) == L"player.one");
    EXPECT_TRUE(FieldText(kPasswordId) == L"pa55word") << "the protected password is shown again";
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Control(kPasswordId), kInnerEditId)));
    SavePng(CaptureScreen(WindowRect(window_)), "screenshots/main_window.png");
}

TEST_F(MainWindowTest, APlainTextPasswordOfEarlierVersionsIsReadAndStoredProtectedAtClose) {
    StoreString(L"U", L"player.one");
    // The password is put in as a plain string, the other form that loading has to accept.
    StoreString(L"P", L"old-plain");
    Open();
    EXPECT_TRUE(FieldText(kPasswordId) == L"old-plain");
    // Both fields are filled from the registry, so closing saves the pair, this time with the
    // password protected.
    Close();
    const StoredValue password = ReadStored(L"P");
    EXPECT_EQ(password.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_TRUE(StoredPassword(password) == L"old-plain");
}

TEST_F(MainWindowTest, ClosingWithBothFieldsFilledStoresThem) {
    Open();
    SetField(kUserNameId, L"player.two");
    SetField(kPasswordId, L"n3w-secret");
    Close();
    EXPECT_FALSE(IsWindow(window_));
    const StoredValue user = ReadStored(L"U");
    EXPECT_EQ(user.type, static_cast<DWORD>(REG_SZ));
    // "player.two" has 10 characters; with the zero that makes 22 bytes.
    EXPECT_EQ(user.bytes.size(), (10 + 1) * sizeof(wchar_t)) << "with its terminating zero";
    EXPECT_TRUE(StoredText(user) == L"player.two");
    EXPECT_TRUE(StoredPassword(ReadStored(L"P")) == L"n3w-secret");
}

// As an automation tool, or another program handing a run over, sends it:
// from a thread of its own, answered while this one takes its messages.
void SendFromAnotherThread(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    std::atomic<bool> answered{false};
    std::thread sender([&] {
        SendMessageTimeoutW(window, message, wparam, lparam, SMTO_NORMAL, 20000, nullptr);
        answered = true;
    });
    PumpUntil([&] { return answered.load(); }, milliseconds(20000));
    sender.join();
}

TEST_F(MainWindowTest, UpdateGadgetsDataSentFromAnotherThreadGivesTheJobTheTypedPassword) {
    Open();
    SetField(kUserNameId, L"player.two");
    SetField(kPasswordId, L"n3w-secret");
    MessageShownBy([&] {
        SendFromAnotherThread(window_, WM_COMMAND, MAKEWPARAM(kUpdateGadgetsId, 0),
                              reinterpret_cast<LPARAM>(Control(kUpdateGadgetsId)));
    });
    EXPECT_EQ(jobs_run_, 1);
    EXPECT_TRUE(job_password_ == "n3w-secret") << "the job gets the typed password";
}

TEST_F(MainWindowTest, ACloseSentFromAnotherThreadSavesTheTypedPassword) {
    Open();
    SetField(kUserNameId, L"player.two");
    SetField(kPasswordId, L"n3w-secret");
    SendFromAnotherThread(window_, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(StoredPassword(ReadStored(L"P")) == L"n3w-secret") << "the close saves the typed password";
}

TEST_F(MainWindowTest, ClosingWithAnEmptyFieldKeepsTheStoredValues) {
    for (const int emptied : {kUserNameId, kPasswordId}) {
        SCOPED_TRACE(emptied);
        StoreString(L"U", L"player.one");
        StoreProtected(L"pa55word");
        // The protected bytes cannot be foretold, so they are read back here to have something to
        // compare with.
        const StoredValue user_before = ReadStored(L"U");
        const StoredValue password_before = ReadStored(L"P");
        Open();
        // Both fields are changed before one is emptied, so the other holds a new value that must
        // not be stored alone.
        SetField(kUserNameId, L"someone.else");
        SetField(kPasswordId, L"other");
        SetField(emptied, L"");
        Close();
        EXPECT_TRUE(ReadStored(L"U") == user_before);
        // Protecting the same password twice gives different bytes, so equal bytes show that the
        // value was not written again.
        EXPECT_TRUE(ReadStored(L"P") == password_before);
        DeleteCredentialsKey();
    }
}

// Writes as the registry does, but refuses one value.
template <const wchar_t* Refused>
LSTATUS WriteAllBut(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size) {
    // A refused value gets the error that a denied write gives and never reaches the registry;
    // other values are really written.
    return wcscmp(name, Refused) == 0 ? ERROR_ACCESS_DENIED : WriteRegistryValue(key, name, type, data, size);
}
// A string literal cannot be a template argument, but an array with static storage can, so the two
// names stand here as arrays.
constexpr wchar_t kUserValue[] = L"U";
constexpr wchar_t kPasswordValue[] = L"P";

// The first save succeeds, the second has one of its two writes refused. Afterwards the earlier
// pair or nothing at all may be left; "player.two" with "pa55word" would be a mismatch. No window
// takes part, as saving and loading are called directly.
TEST_F(MainWindowTest, ACredentialPairThatCannotBeWrittenWholeLeavesNoMismatchedPair) {
    const struct {
        const char* refused;
        RegistryValueWriter write;
    } cases[] = {{"U", WriteAllBut<kUserValue>}, {"P", WriteAllBut<kPasswordValue>}};
    for (const auto& failing : cases) {
        SaveCredentials({L"player.one", L"pa55word"});
        SaveCredentials({L"player.two", L"n3w-secret"}, failing.write);
        const Credentials kept = LoadCredentials();
        const bool earlier_pair = kept.user_name == L"player.one" && kept.password == L"pa55word";
        const bool no_pair = kept.user_name.empty() && kept.password.empty();
        EXPECT_TRUE(earlier_pair || no_pair) << "refused " << failing.refused;
        DeleteCredentialsKey();
    }
}

TEST_F(MainWindowTest, AStoredPasswordLongerThanTheFieldKeepsItsFirst50Characters) {
    StoreProtected(std::wstring(60, L'p'));
    Open();
    // FieldText can return up to 63 characters, so the 50 come from the field and not from the
    // reading.
    EXPECT_EQ(FieldText(kPasswordId).size(), 50u);
}

TEST_F(MainWindowTest, TheCloseButtonSavesAndEndsTheMainLoop) {
    Open();
    SetField(kUserNameId, L"player.two");
    SetField(kPasswordId, L"n3w-secret");
    // The middle of the button, which is 45 wide and 20 high.
    ClickAt(ScreenPoint(Control(kCloseButtonId), 22, 10));
    EXPECT_TRUE(PumpUntilQuit());
    EXPECT_FALSE(IsWindow(window_));
    EXPECT_TRUE(StoredText(ReadStored(L"U")) == L"player.two");
}

TEST_F(MainWindowTest, TheTopRowsDragTheWindow) {
    Open();
    const RECT window = WindowRect(window_);
    const auto hit = [&](int x, int y) {
        // The hit test takes screen coordinates, so the window's corner is added to each point.
        return SendMessageW(window_, WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
    };
    EXPECT_EQ(hit(20, 0), HTCAPTION);
    // Rows 0 to 28 answer as a caption, which makes Windows itself move the window when they are
    // dragged. Row 29 is the first that does not.
    EXPECT_EQ(hit(150, 28), HTCAPTION);
    EXPECT_EQ(hit(150, 29), HTCLIENT);
    EXPECT_EQ(hit(150, 300), HTCLIENT);
}

TEST_F(MainWindowTest, ClickingTheWhiteBodyTakesTheFocusFromAField) {
    Open();
    HWND inner = GetDlgItem(Control(kUserNameId), kInnerEditId);
    ClickAt(ScreenPoint(Control(kUserNameId), 80, 16));
    PumpFor(milliseconds(40));
    ASSERT_EQ(GetFocus(), inner);
    // This row lies between the password field, which ends at 231, and the first buttons, which
    // begin at 259, so no control gets the click.
    ClickAt(ScreenPoint(window_, 150, 245));
    PumpFor(milliseconds(40));
    EXPECT_EQ(GetFocus(), window_);
    EXPECT_FALSE(IsWindowVisible(inner)) << "the empty field shows its cue again";
}

// The visible tooltip window of this process, if any, with its text.
std::pair<HWND, std::wstring> ShownTooltip() {
    for (HWND tip = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); tip != nullptr;
         tip = FindWindowExW(nullptr, tip, TOOLTIPS_CLASSW, nullptr)) {
        DWORD process = 0;
        GetWindowThreadProcessId(tip, &process);
        if (process == GetCurrentProcessId() && IsWindowVisible(tip)) {
            return {tip, TextOf(tip)};
        }
    }
    return {};
}

TEST_F(MainWindowTest, TheClockLeftOfTheCloseBoxTellsItsNameWhenThePointerRestsOnItAndOpensTheScheduleWindow) {
    Open();
    HWND clock = Control(kScheduleButtonId);
    MoveCursor(ScreenPoint(clock, 15, 10));
    std::pair<HWND, std::wstring> tip;
    EXPECT_TRUE(PumpUntil([&] { return (tip = ShownTooltip()).first != nullptr; }));
    EXPECT_TRUE(tip.second == L"Update on its own");
    MoveCursor({5, 5});
    PumpFor(milliseconds(50));

    bool opened = false;
    std::thread helper([&] {
        if (HWND schedule = WaitForWindow(kScheduleWindowClass)) {
            opened = GetWindow(schedule, GW_OWNER) == window_ && WaitUntil([&] { return !IsWindowEnabled(window_); });
            PostMessageW(schedule, WM_COMMAND, MAKEWPARAM(kCancelScheduleId, 0), 0);
        }
    });
    ClickAt(ScreenPoint(clock, 15, 10));
    PumpUntil([&] { return opened; });
    helper.join();
    PumpFor(milliseconds(50));
    EXPECT_TRUE(opened) << "a modal window owned by the main window";
    EXPECT_TRUE(IsWindowEnabled(window_));
}

TEST_F(MainWindowTest, TheWindowPaintsItsFrameLogoAndTitle) {
    Open();
    const Image shown = CaptureClient(window_);
    const Image frame = LoadSkin(VELMO_BITMAP_MAIN_FRAME);
    const Image logo = LoadSkin(VELMO_BITMAP_LOGO);
    EXPECT_EQ(shown.At(5, 20), frame.At(5, 20)) << "left cap";
    // The middle part of the skin begins at column 9 and repeats every 77: column 100 shows 9 + 91
    // % 77 = 23.
    EXPECT_EQ(shown.At(100, 10), frame.At(9 + (100 - 9) % 77, 10)) << "middle tile";
    // The right cap begins at 242 in the window and at 86 in the skin, just after the tile (9 +
    // 77), so column 295 shows column 139.
    EXPECT_EQ(shown.At(295, 35), frame.At(86 + 295 - 242, 35)) << "right cap";
    EXPECT_EQ(shown.At(1, 200), frame.At(1, 30)) << "side edge";
    EXPECT_EQ(shown.At(150, 434), frame.At(5, 45)) << "bottom edge";
    EXPECT_EQ(shown.At(20, 140), RGB(255, 255, 255)) << "body";
    // Every seventh pixel in both directions is compared, 100 in all, which is enough to catch a
    // shifted or wrong picture. The logo is centred: (300 - 64) / 2 = 118.
    for (int y = 0; y < 64; y += 7) {
        for (int x = 0; x < 64; x += 7) {
            EXPECT_EQ(shown.At(118 + x, 50 + y), logo.At(x, y)) << x << "," << y;
        }
    }
    // Where the letters fall depends on the font, so one pixel of the title's exact colour
    // anywhere in its band is enough. The search stops at the first.
    bool title = false;
    for (int x = 60; x < 240 && !title; ++x) {
        for (int y = 130; y < 148 && !title; ++y) {
            title = shown.At(x, y) == RGB(70, 70, 72);
        }
    }
    EXPECT_TRUE(title);
}

}  // namespace
}  // namespace velmo::test
