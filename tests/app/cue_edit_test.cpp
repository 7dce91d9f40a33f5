#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "app/cue_edit.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"

namespace velmo::test {
namespace {

using app::kCueEditClass;

constexpr int kFieldId = 1027;
constexpr COLORREF kCue = RGB(155, 155, 157);

class CueEditTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareDesktop();
        // The test parent starts at (100, 100), so a pointer at (5, 5) is outside it and cannot
        // affect how the field is drawn.
        MoveCursor({5, 5});
        parent_ = std::make_unique<TestParent>();
    }

    HWND AddField(LPARAM style = ES_CENTER, int height = 33) {
        // The last two numbers are a width and a height, not edges: the default field covers x 70
        // to 230 and y 60 to 93 in the parent. The edit style travels as the creation parameter,
        // not as window style bits.
        field_ = parent_->AddChild(kCueEditClass, L"", kFieldId, RECT{70, 60, 160, height}, style);
        inner_ = GetDlgItem(field_, app::kInnerEditId);
        return field_;
    }

    void SetCue(const std::wstring& cue) {
        // A wParam of 1 sets the cue; Cue sends the same message with a low word of 0 and its
        // capacity in the high word to read it back.
        SendMessageW(field_, app::kEditCueText, 1, reinterpret_cast<LPARAM>(cue.c_str()));
    }

    std::wstring Cue(WORD capacity = 300) {
        std::array<wchar_t, 300> buffer{};
        // Filled with a visible character so that a missing terminator or an untouched buffer
        // shows in the comparison. `capacity` must not exceed the 300 characters of the buffer.
        std::fill(buffer.begin(), buffer.end(), L'#');
        SendMessageW(field_, app::kEditCueText, MAKEWPARAM(0, capacity), reinterpret_cast<LPARAM>(buffer.data()));
        return buffer.data();
    }

    static bool Shows(const Image& image, COLORREF colour) {
        // Looks for the exact colour, so blended edge pixels of the text do not count and a single
        // full-strength pixel is enough.
        return std::find(image.pixels.begin(), image.pixels.end(), colour) != image.pixels.end();
    }

    std::unique_ptr<TestParent> parent_;
    HWND field_ = nullptr;
    HWND inner_ = nullptr;
};

TEST_F(CueEditTest, TheInnerEditSitsInsideTheFrameWithTheCallersStyleBits) {
    struct Case {
        const char* name;
        LPARAM style;
        int height;
        LONG_PTR expected_style;
        RECT expected_place;
    };
    // The expected places keep 7 pixels free at the left and right, 10 above and 9 below: 160 - 7
    // = 153, 33 - 9 = 24 and 46 - 9 = 37. The height also picks the kind of edit, one line with
    // horizontal scrolling at 33 and multiline at 46.
    const Case cases[] = {
        {"one line", ES_CENTER, 33, ES_CENTER | ES_AUTOHSCROLL, RECT{7, 10, 153, 24}},
        {"password", ES_CENTER | ES_PASSWORD, 33, ES_CENTER | ES_PASSWORD | ES_AUTOHSCROLL, RECT{7, 10, 153, 24}},
        {"tall", ES_CENTER, 46, ES_CENTER | ES_MULTILINE, RECT{7, 10, 153, 37}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddField(c.style, c.height);
        ASSERT_NE(inner_, nullptr);
        const LONG_PTR style = GetWindowLongPtrW(inner_, GWL_STYLE);
        EXPECT_EQ(style & (ES_CENTER | ES_PASSWORD | ES_AUTOHSCROLL | ES_MULTILINE), c.expected_style);
        const RECT place = ChildRect(inner_);
        EXPECT_EQ(place.left, c.expected_place.left);
        EXPECT_EQ(place.top, c.expected_place.top);
        EXPECT_EQ(place.right, c.expected_place.right);
        EXPECT_EQ(place.bottom, c.expected_place.bottom);
        // The next case creates its field with the same id and place, so this one has to go first.
        DestroyWindow(field_);
    }
}

TEST_F(CueEditTest, TextMessagesReachTheInnerEdit) {
    AddField(ES_CENTER | ES_PASSWORD);
    SetWindowTextW(field_, L"s3cret");
    std::array<wchar_t, 51> text{};
    // Within one process GetWindowText sends WM_GETTEXT to the outer window, so this passes only
    // if the field fetches the text from the inner edit.
    GetWindowTextW(field_, text.data(), static_cast<int>(text.size()));
    EXPECT_TRUE(std::wstring(text.data()) == L"s3cret") << "the password field hands over the real text";
    EXPECT_NE(SendMessageW(field_, EM_GETPASSWORDCHAR, 0, 0), 0) << "and shows password characters";
    SendMessageW(field_, EM_LIMITTEXT, 50, 0);
    EXPECT_EQ(SendMessageW(field_, EM_GETLIMITTEXT, 0, 0), 50);
    SendMessageW(field_, EM_SETSEL, 1, 3);
    DWORD start = 0;
    DWORD end = 0;
    // Read from the inner edit itself, to prove that the selection sent to the outer window
    // arrived there.
    SendMessageW(inner_, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 3u);
}

TEST_F(CueEditTest, TheCueTextKeepsItsFirst250Characters) {
    AddField();
    SetCue(std::wstring(300, L'c'));
    // Cue offers room for 300 characters, so the cut at 250 comes from the field and not from the
    // buffer.
    EXPECT_EQ(Cue().size(), 250u);
    SetCue(L"Velmo Username");
    EXPECT_TRUE(Cue() == L"Velmo Username");
    // A capacity of 6 counts the terminator, which leaves five characters.
    EXPECT_TRUE(Cue(6) == L"Velmo") << "a short buffer gets what fits with its terminator";
}

TEST_F(CueEditTest, StyleBitsAreAddedAndRemoved) {
    AddField();
    SendMessageW(field_, app::kEditStyleBits, MAKEWPARAM(1, 1), ES_UPPERCASE);
    EXPECT_NE(GetWindowLongPtrW(inner_, GWL_STYLE) & ES_UPPERCASE, 0);
    EXPECT_EQ(SendMessageW(field_, app::kEditStyleBits, MAKEWPARAM(0, 0), ES_UPPERCASE), 0);
    EXPECT_EQ(GetWindowLongPtrW(inner_, GWL_STYLE) & ES_UPPERCASE, 0);
}

TEST_F(CueEditTest, TheParentHearsTheInnerEditUnderTheFieldsId) {
    AddField();
    // Drops what the field sent while it was being created, so that the match below can come only
    // from the text change.
    parent_->ClearEvents();
    // Relies on the default height giving a one-line edit: a multiline edit sends no EN_CHANGE
    // when its text is set by WM_SETTEXT.
    SetWindowTextW(field_, L"abc");
    const auto& events = parent_->Events();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(), [](const ParentEvent& e) {
        return e.message == WM_COMMAND && e.id == kFieldId && e.code == EN_CHANGE;
    }));
}

TEST_F(CueEditTest, TheInnerEditAnswersColourRequestsWithTheFieldColours) {
    AddField();
    HDC dc = GetDC(inner_);
    // An edit control sends this request to its parent, here the field. The brush fills the area
    // around the text and the background colour the cells behind it, so the two must agree or the
    // text would stand in a box.
    const auto brush = reinterpret_cast<HBRUSH>(
        SendMessageW(field_, WM_CTLCOLOREDIT, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(inner_)));
    EXPECT_EQ(GetTextColor(dc), RGB(70, 70, 72));
    EXPECT_EQ(GetBkColor(dc), RGB(243, 243, 243));
    ReleaseDC(inner_, dc);
    LOGBRUSH described{};
    ASSERT_NE(GetObjectW(brush, sizeof(described), &described), 0);
    EXPECT_EQ(described.lbColor, RGB(243, 243, 243));
}

TEST_F(CueEditTest, TheFrameHasThreeStepsAndLightCorners) {
    AddField();
    SetCue(L"Velmo Username");
    SetWindowTextW(field_, L"");
    const Image shown = CaptureClient(field_);
    struct Pixel {
        int x;
        int y;
        COLORREF colour;
    };
    // Samples the 160 by 33 field from the outside in: the corners, the outer line at 0, the
    // second at 1, the third at 2 and the inside from 3 on. Points such as (158, 31) and (157, 16)
    // check the same rings from the right and bottom.
    for (const Pixel p :
         {Pixel{0, 0, RGB(244, 244, 244)}, Pixel{159, 0, RGB(244, 244, 244)}, Pixel{0, 32, RGB(244, 244, 244)},
          Pixel{159, 32, RGB(244, 244, 244)}, Pixel{80, 0, RGB(220, 220, 220)}, Pixel{0, 16, RGB(220, 220, 220)},
          Pixel{1, 1, RGB(233, 233, 233)}, Pixel{158, 31, RGB(233, 233, 233)}, Pixel{2, 2, RGB(239, 239, 239)},
          Pixel{157, 16, RGB(239, 239, 239)}, Pixel{3, 3, RGB(243, 243, 243)}}) {
        EXPECT_EQ(shown.At(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}

TEST_F(CueEditTest, TheCueShowsOnlyWhileTheFieldIsEmptyAndUnfocused) {
    AddField();
    SetCue(L"Velmo Username");
    SetWindowTextW(field_, L"");
    EXPECT_FALSE(IsWindowVisible(inner_));
    EXPECT_TRUE(Shows(CaptureClient(field_), kCue));

    SetWindowTextW(field_, L"player");
    EXPECT_TRUE(IsWindowVisible(inner_)) << "a text set by the program shows at once";
    // The visibility changes within the call that sets the text, but painting waits for messages,
    // so the screen is captured only after a short pump.
    PumpFor(milliseconds(20));
    EXPECT_FALSE(Shows(CaptureScreen(WindowRect(field_)), kCue));
    SetWindowTextW(field_, L"");

    ClickAt(ScreenPoint(field_, 80, 16));
    PumpFor(milliseconds(40));
    EXPECT_TRUE(IsWindowVisible(inner_)) << "a click opens the empty field for typing";
    EXPECT_EQ(GetFocus(), inner_);
    EXPECT_FALSE(Shows(CaptureScreen(WindowRect(field_)), kCue));

    SetWindowTextW(field_, L"x");
    SetWindowTextW(field_, L"");
    EXPECT_TRUE(IsWindowVisible(inner_)) << "emptied while focused, it stays open";

    // Moves the focus to the parent, so that the inner edit loses it while the field is empty.
    SetFocus(parent_->Get());
    PumpFor(milliseconds(40));
    EXPECT_FALSE(IsWindowVisible(inner_)) << "leaving it empty brings the cue back";
    EXPECT_TRUE(Shows(CaptureScreen(WindowRect(field_)), kCue));

    SetFocus(inner_);
    EXPECT_TRUE(IsWindowVisible(inner_)) << "focus given back to the inner edit itself opens the field too";
}

TEST_F(CueEditTest, AFilledFieldStaysOpenWhenItLosesTheFocus) {
    AddField();
    ClickAt(ScreenPoint(field_, 80, 16));
    PumpFor(milliseconds(40));
    SetWindowTextW(field_, L"player");
    SetFocus(parent_->Get());
    PumpFor(milliseconds(40));
    EXPECT_TRUE(IsWindowVisible(inner_));
}

struct SpokenFieldCase {
    const char* name;
    LPARAM style;
    const wchar_t* cue;
    const wchar_t* text;
    long protection;
    // As the reader says it.
    const wchar_t* value;
};

// The frame and the edit inside it, which has the focus while the player
// types, are read alike.
TEST_F(CueEditTest, AScreenReaderNamesTheFieldByItsCueEmptyOrFilledAndNeverHearsAPassword) {
    const SpokenFieldCase cases[] = {
        {"empty user name", ES_CENTER, L"Velmo Username", L"", 0, L"none"},
        {"filled user name", ES_CENTER, L"Velmo Username", L"player.one", 0, L"given"},
        {"empty password", ES_CENTER | ES_PASSWORD, L"Velmo Password", L"", STATE_SYSTEM_PROTECTED, L"denied"},
        {"filled password", ES_CENTER | ES_PASSWORD, L"Velmo Password", L"pa55word", STATE_SYSTEM_PROTECTED, L"denied"},
    };
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    for (const SpokenFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddField(c.style);
        SetCue(c.cue);
        SetWindowTextW(field_, c.text);
        for (HWND told : {field_, inner_}) {
            const std::optional<Spoken> spoken = reader.Read(told);
            ASSERT_TRUE(spoken);
            EXPECT_EQ(spoken->role, ROLE_SYSTEM_TEXT);
            EXPECT_TRUE(spoken->name == FieldName(c.cue));
            EXPECT_EQ(spoken->state & STATE_SYSTEM_PROTECTED, c.protection);
            EXPECT_TRUE(spoken->value == c.value);
            EXPECT_TRUE(spoken->other_texts.empty()) << "no other text tells what the field holds";
        }
        // As Windows keeps a password edit's text from other programs.
        EXPECT_EQ(reader.GivesText(field_), c.protection == 0 && c.text[0] != L'\0') << "by WM_GETTEXT";
        DestroyWindow(field_);
    }
}

}  // namespace
}  // namespace velmo::test
