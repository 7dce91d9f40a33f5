#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "app/image_button.h"
#include "resources/resource_ids.h"
#include "tests/app/accessible_calls.h"
#include "tests/app/desktop.h"
#include "tests/app/screen.h"
#include "tests/app/screen_reader.h"
#include "win/handles.h"

namespace velmo::test {
namespace {

using app::kImageButtonClass;
using app::PropertyWord;

constexpr int kButtonId = 77;

// Wine keeps no keyboard-cue state: it answers every WM_QUERYUISTATE with 0,
// so there a focused button always shows its mark. This stands in for
// Windows, which answers UISF_HIDEFOCUS until a key is used and tells the
// controls of each change.
class WindowsUiState {
public:
    explicit WindowsUiState(HWND button) : button_(button) {
        original_ =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(button, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Answer)));
    }
    ~WindowsUiState() {
        if (IsWindow(button_)) {
            SetWindowLongPtrW(button_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        }
    }
    WindowsUiState(const WindowsUiState&) = delete;
    WindowsUiState& operator=(const WindowsUiState&) = delete;

    void HideFocus(bool hide) {
        state_ = hide ? UISF_HIDEFOCUS : 0;
        SendMessageW(button_, WM_UPDATEUISTATE, MAKEWPARAM(hide ? UIS_SET : UIS_CLEAR, UISF_HIDEFOCUS), 0);
    }

private:
    static LRESULT CALLBACK Answer(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
        return message == WM_QUERYUISTATE ? state_ : CallWindowProcW(original_, window, message, wparam, lparam);
    }

    static inline WNDPROC original_ = nullptr;
    static inline LRESULT state_ = 0;
    HWND button_;
};

class ImageButtonTest : public testing::Test {
protected:
    void SetUp() override {
        PrepareDesktop();
        MoveCursor({5, 5});
        parent_ = std::make_unique<TestParent>();
    }

    HWND AddButton(int width, int height, const wchar_t* caption = L"") {
        button_ = parent_->AddChild(kImageButtonClass, caption, kButtonId, RECT{50, 60, width, height});
        return button_;
    }

    HWND AddTextButton(int width = 100, int height = 33, const wchar_t* caption = L"") {
        button_ = app::CreateTextButton(parent_->Get(), caption, kButtonId, 50, 60, width, height);
        PumpFor(milliseconds(10));
        return button_;
    }

    LRESULT Set(UINT property, LPARAM value) {
        return SendMessageW(button_, property, PropertyWord(true, false), value);
    }
    LRESULT Get(UINT property) { return SendMessageW(button_, property, 0, 0); }

    void MoveTo(int x, int y) {
        MoveCursor(ScreenPoint(button_, x, y));
        PumpFor(milliseconds(40));
    }

    std::vector<ParentEvent> Clicks() const {
        std::vector<ParentEvent> clicks;
        for (const ParentEvent& event : parent_->Events()) {
            if (event.message == WM_COMMAND) {
                clicks.push_back(event);
            }
        }
        return clicks;
    }

    int Notices(int code) const {
        int count = 0;
        for (const ParentEvent& event : parent_->Events()) {
            count += event.message == WM_NOTIFY && event.code == code;
        }
        return count;
    }

    std::unique_ptr<TestParent> parent_;
    HWND button_ = nullptr;
};

struct PropertyCase {
    UINT message;
    LPARAM default_value;
    LPARAM new_value;
};

TEST_F(ImageButtonTest, PropertyMessagesStartAtTheirDefaultsAndReturnTheNewValueAfterASet) {
    AddButton(100, 33);
    const PropertyCase cases[] = {
        {app::kButtonKind, 0, app::kLatchButton},
        {app::kButtonPaintMode, 0, 1},
        {app::kButtonSkin, 0, VELMO_BITMAP_TEXT_BUTTON},
        {app::kButtonIcon, 0, 4000},
        {app::kButtonSecondIcon, 0, 4001},
        {app::kButtonIconPosition, 0, MAKELONG(5, 7)},
        {app::kButtonSecondIconPosition, 0, MAKELONG(9, 3)},
        {app::kButtonInset, 2, 4},
        {app::kButtonCaptionLeft, -1, 12},
        {app::kButtonChecked, 0, 1},
        {app::kButtonToggleAllowed, 1, 0},
        {app::kButtonValue, 0, 42},
        {app::kButtonRange, 0, MAKELONG(3, 250)},
    };
    for (const PropertyCase& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Get(c.message), c.default_value);
        EXPECT_EQ(Set(c.message, c.new_value), c.new_value);
        EXPECT_EQ(Get(c.message), c.new_value);
    }
}

TEST_F(ImageButtonTest, PairsAreReturnedAsSignedSixteenBitWords) {
    AddButton(100, 33);
    const LRESULT packed = Set(app::kButtonRange, MAKELONG(static_cast<WORD>(-5), 20));
    EXPECT_EQ(static_cast<short>(LOWORD(packed)), -5);
    EXPECT_EQ(HIWORD(packed), 20);
}

TEST_F(ImageButtonTest, TheRedrawFlagAloneInvalidatesTheControl) {
    AddButton(100, 33);
    struct RedrawCase {
        bool set;
        bool redraw;
    };
    for (const RedrawCase c : {RedrawCase{true, false}, RedrawCase{true, true}, RedrawCase{false, true}}) {
        ValidateRect(button_, nullptr);
        SendMessageW(button_, app::kButtonValue, PropertyWord(c.set, c.redraw), 3);
        EXPECT_EQ(GetUpdateRect(button_, nullptr, FALSE) != FALSE, c.redraw)
            << "set " << c.set << " redraw " << c.redraw;
    }
}

TEST_F(ImageButtonTest, HoverSendsTheRestingNoticeAndLeavingSendsTheLeaveNotice) {
    AddTextButton();
    MoveTo(30, 15);
    EXPECT_EQ(Notices(app::kButtonHoverNotice), 0) << "the notice waits until the pointer has rested";
    ASSERT_TRUE(PumpUntil([&] { return Notices(app::kButtonHoverNotice) == 1; }));
    MoveCursor({5, 5});
    ASSERT_TRUE(PumpUntil([&] { return Notices(app::kButtonLeaveNotice) == 1; }));
    PumpFor(milliseconds(250));
    EXPECT_EQ(Notices(app::kButtonHoverNotice), 1);
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(ImageButtonTest, AReleaseOverTheControlReportsOneClickAfterTheLeaveNotice) {
    AddTextButton();
    MoveTo(30, 15);
    PressLeftButton();
    PumpFor(milliseconds(40));
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    ASSERT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(Clicks()[0].id, kButtonId);
    EXPECT_EQ(Clicks()[0].code, 0);
    const auto& events = parent_->Events();
    const auto click =
        std::find_if(events.begin(), events.end(), [](const ParentEvent& e) { return e.message == WM_COMMAND; });
    EXPECT_TRUE(std::any_of(events.begin(), click, [](const ParentEvent& e) {
        return e.message == WM_NOTIFY && e.code == app::kButtonLeaveNotice;
    }));
}

TEST_F(ImageButtonTest, DraggingOffBeforeTheReleaseReportsNoClickAndDraggingBackDoes) {
    AddTextButton();
    const Image skin = LoadSkin(VELMO_BITMAP_TEXT_BUTTON);
    const COLORREF pressed_edge = skin.At(18, 66);
    const COLORREF normal_edge = skin.At(18, 0);

    MoveTo(30, 15);
    PressLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(CaptureClient(button_).At(40, 0), pressed_edge);
    MoveTo(150, 15);
    EXPECT_EQ(CaptureClient(button_).At(40, 0), normal_edge) << "the pressed look follows the pointer";
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_TRUE(Clicks().empty());

    MoveTo(30, 15);
    PressLeftButton();
    PumpFor(milliseconds(40));
    MoveTo(150, 15);
    MoveTo(30, 15);
    EXPECT_EQ(CaptureClient(button_).At(40, 0), pressed_edge);
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(ImageButtonTest, TheInsetKeepsTheOuterPixelsInactive) {
    AddTextButton();
    for (const POINT outer : {POINT{1, 1}, POINT{98, 16}, POINT{50, 31}}) {
        MoveTo(outer.x, outer.y);
        PressLeftButton();
        ReleaseLeftButton();
        PumpFor(milliseconds(40));
        EXPECT_TRUE(Clicks().empty()) << outer.x << "," << outer.y;
    }
    MoveTo(2, 2);
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Clicks().size(), 1u);
}

TEST_F(ImageButtonTest, AControlResizedAfterTheInsetKeepsItsEarlierActiveArea) {
    AddTextButton(100, 33);
    SetWindowPos(button_, nullptr, 0, 0, 200, 33, SWP_NOMOVE | SWP_NOZORDER);
    MoveTo(150, 15);
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_TRUE(Clicks().empty());
}

struct KindCase {
    const char* name;
    int kind;
    LPARAM toggle_allowed;
    int clicks;
    LRESULT checked_after;
    LRESULT value_after;
};

// A screen reader's default action is a click, whatever the kind.
TEST_F(ImageButtonTest, EachKindChangesItsStateOnAClickOrItsDefaultAction) {
    const KindCase cases[] = {
        {"push", app::kPushButton, 1, 2, 0, 1},           {"toggle", app::kToggleButton, 1, 1, 1, 1},
        {"toggle twice", app::kToggleButton, 1, 2, 0, 1}, {"toggle not allowed", app::kToggleButton, 0, 1, 0, 1},
        {"cycle", app::kCycleButton, 1, 2, 0, 3},         {"cycle wraps", app::kCycleButton, 1, 3, 0, 1},
    };
    ScreenReader reader;
    ASSERT_TRUE(reader.Listening());
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"by the pointer",
         [&] {
             MoveTo(30, 15);
             PressLeftButton();
             ReleaseLeftButton();
         }},
        {"by the default action", [&] { EXPECT_EQ(reader.Press(button_), S_OK); }},
    };
    for (const auto& [way, click] : ways) {
        for (const KindCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " " + way);
            AddTextButton();
            Set(app::kButtonKind, c.kind);
            Set(app::kButtonToggleAllowed, c.toggle_allowed);
            Set(app::kButtonRange, MAKELONG(1, 3));
            Set(app::kButtonValue, 1);
            parent_->ClearEvents();
            for (int i = 0; i < c.clicks; ++i) {
                click();
                PumpUntil([&] { return static_cast<int>(Clicks().size()) == i + 1; }, milliseconds(1000));
            }
            const std::vector<ParentEvent> clicks = Clicks();
            EXPECT_EQ(static_cast<int>(clicks.size()), c.clicks);
            EXPECT_TRUE(std::all_of(clicks.begin(), clicks.end(),
                                    [](const ParentEvent& e) { return e.id == kButtonId && e.code == 0; }));
            EXPECT_EQ(Get(app::kButtonChecked), c.checked_after);
            EXPECT_EQ(Get(app::kButtonValue), c.value_after);
            DestroyWindow(button_);
        }
    }
}

TEST_F(ImageButtonTest, AScreenReaderHearsAPushButtonNamedByItsCaption) {
    AddTextButton(100, 33, L"Signup");
    ScreenReader reader;
    const std::optional<Spoken> spoken = reader.Read(button_);
    ASSERT_TRUE(spoken);
    EXPECT_EQ(spoken->role, ROLE_SYSTEM_PUSHBUTTON);
    EXPECT_TRUE(spoken->name == L"Signup");
    EXPECT_TRUE(spoken->default_action == L"Press");
    EXPECT_TRUE(spoken->value == L"none");
    EXPECT_TRUE(spoken->other_texts.empty());
    // Named in place of a caption where an image shows none.
    SendMessageW(button_, app::kButtonAccessibleName, 0, reinterpret_cast<LPARAM>(L"Close"));
    EXPECT_TRUE(reader.Read(button_)->name == L"Close");
}

struct StateCase {
    const char* name;
    void (*arrange)(HWND button);
    long present;
    long absent;
};

TEST_F(ImageButtonTest, AScreenReaderHearsWhetherTheButtonIsFocusedHeldOrDisabled) {
    const StateCase cases[] = {
        {"idle", [](HWND) {}, STATE_SYSTEM_FOCUSABLE,
         STATE_SYSTEM_FOCUSED | STATE_SYSTEM_PRESSED | STATE_SYSTEM_UNAVAILABLE},
        {"focused", [](HWND button) { SetFocus(button); }, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED,
         STATE_SYSTEM_PRESSED | STATE_SYSTEM_UNAVAILABLE},
        {"held",
         [](HWND button) {
             MoveCursor(ScreenPoint(button, 30, 15));
             PressLeftButton();
         },
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED, STATE_SYSTEM_UNAVAILABLE},
        {"disabled", [](HWND button) { EnableWindow(button, FALSE); }, STATE_SYSTEM_UNAVAILABLE,
         STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_PRESSED},
    };
    ScreenReader reader;
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddTextButton(100, 33, L"Login");
        c.arrange(button_);
        PumpFor(milliseconds(40));
        const std::optional<Spoken> spoken = reader.Read(button_);
        ASSERT_TRUE(spoken);
        EXPECT_TRUE(spoken->Has(c.present)) << std::hex << spoken->state;
        EXPECT_EQ(spoken->state & c.absent, 0) << std::hex << spoken->state;
        ReleaseLeftButton();
        PumpFor(milliseconds(40));
        DestroyWindow(button_);
    }
}

// A tool may keep a button's object after the button has gone: it then
// hears that it has, and the object touches no window.
TEST_F(ImageButtonTest, AnObjectKeptAfterItsButtonIsGoneSaysSo) {
    AddTextButton(100, 33, L"Login");
    IAccessible* found = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(button_, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&found)),
              S_OK);
    const win::ComReference<IAccessible> kept(found);
    OwnedBstr name;
    ASSERT_EQ(kept.Get()->get_accName(Self(), name.Out()), S_OK);
    EXPECT_TRUE(name.Text() == L"Login");
    DestroyWindow(button_);
    OwnedBstr after;
    EXPECT_EQ(kept.Get()->get_accName(Self(), after.Out()), CO_E_OBJNOTCONNECTED);
    EXPECT_EQ(kept.Get()->accDoDefaultAction(Self()), CO_E_OBJNOTCONNECTED);
    PumpFor(milliseconds(40));
    EXPECT_TRUE(Clicks().empty());
}

TEST_F(ImageButtonTest, ADisabledButtonsDefaultActionDoesNothing) {
    AddTextButton(100, 33, L"Login");
    EnableWindow(button_, FALSE);
    ScreenReader reader;
    EXPECT_EQ(reader.Press(button_), E_FAIL);
    PumpFor(milliseconds(100));
    EXPECT_TRUE(Clicks().empty());
    EnableWindow(button_, TRUE);
    EXPECT_EQ(reader.Press(button_), S_OK);
    EXPECT_TRUE(PumpUntil([&] { return Clicks().size() == 1; }));
}

TEST_F(ImageButtonTest, ASpinClickStepsByHalfAndHoldingRepeatsWithinTheRange) {
    AddTextButton(40, 40);
    Set(app::kButtonKind, app::kSpinButton);
    Set(app::kButtonRange, MAKELONG(0, 100));
    Set(app::kButtonValue, 50);
    MoveTo(20, 10);
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Get(app::kButtonValue), 51) << "upper half counts up";
    MoveTo(20, 30);
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Get(app::kButtonValue), 50) << "lower half counts down";

    Set(app::kButtonValue, 95);
    MoveTo(20, 10);
    PressLeftButton();
    PumpFor(milliseconds(1000));
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Get(app::kButtonValue), 100) << "the repeat stops at the maximum";
    EXPECT_GE(Clicks().size(), 4u);
}

TEST_F(ImageButtonTest, ALatchReportsItsPressAndReleasesOnTheNextWithoutAReport) {
    AddTextButton();
    Set(app::kButtonKind, app::kLatchButton);
    const Image skin = LoadSkin(VELMO_BITMAP_TEXT_BUTTON);
    MoveTo(30, 15);
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_EQ(CaptureClient(button_).At(40, 0), skin.At(18, 66)) << "latched down";
    PressLeftButton();
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_EQ(Clicks().size(), 1u);
    EXPECT_NE(CaptureClient(button_).At(40, 0), skin.At(18, 66));
}

TEST_F(ImageButtonTest, DisablingAPressedControlReleasesIt) {
    AddTextButton();
    MoveTo(30, 15);
    PressLeftButton();
    PumpFor(milliseconds(40));
    ASSERT_EQ(GetCapture(), button_);
    EnableWindow(button_, FALSE);
    PumpFor(milliseconds(20));
    EXPECT_EQ(GetCapture(), nullptr);
    ReleaseLeftButton();
    PumpFor(milliseconds(40));
    EXPECT_TRUE(Clicks().empty());
}

struct SkinCase {
    const char* name;
    int skin;
    int paint_mode;
    int width;
    int height;
    // The skin column each control column shows.
    int (*source_x)(int x);
};

// The close button's skin holds whole 45 by 20 images; a text button's
// 33-pixel bands are sliced into corners, repeated edge columns and a middle.
TEST_F(ImageButtonTest, EachStateShowsItsBandOfTheSkin) {
    const SkinCase cases[] = {
        {"close button", VELMO_BITMAP_CLOSE_BUTTON, app::kWholeImageSkin, 45, 20, [](int x) { return x; }},
        {"text button", VELMO_BITMAP_TEXT_BUTTON, app::kNinePieceSkin, 100, 33,
         [](int x) { return x < 18    ? x
                            : x >= 82 ? x - 63
                                      : 18; }},
    };
    for (const SkinCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddButton(c.width, c.height);
        // The press takes the focus, which shows no mark after the pointer.
        WindowsUiState ui_state(button_);
        ui_state.HideFocus(true);
        Set(app::kButtonSkin, c.skin);
        Set(app::kButtonPaintMode, c.paint_mode);
        SendMessageW(button_, app::kButtonInset, PropertyWord(true, true), 0);
        const Image skin = LoadSkin(c.skin);
        const auto shows_band = [&](int band) {
            const Image shown = CaptureClient(button_);
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    if (shown.At(x, y) != skin.At(c.source_x(x), band * c.height + y)) {
                        return false;
                    }
                }
            }
            return true;
        };
        EXPECT_TRUE(shows_band(0)) << "normal";
        MoveTo(c.width / 2, c.height / 2);
        EXPECT_TRUE(shows_band(1)) << "hover";
        PressLeftButton();
        PumpFor(milliseconds(40));
        EXPECT_TRUE(shows_band(2)) << "pressed";
        ReleaseLeftButton();
        MoveCursor({5, 5});
        PumpFor(milliseconds(40));
        DestroyWindow(button_);
    }
}

TEST_F(ImageButtonTest, ADisabledControlShowsItsNormalBandWithAGreyCaption) {
    AddTextButton(100, 33, L"Login");
    EnableWindow(button_, FALSE);
    const Image shown = CaptureClient(button_);
    const Image skin = LoadSkin(VELMO_BITMAP_TEXT_BUTTON);
    EXPECT_EQ(shown.At(40, 0), skin.At(18, 0));
    EXPECT_TRUE(std::find(shown.pixels.begin(), shown.pixels.end(), RGB(169, 169, 169)) != shown.pixels.end());
    EXPECT_TRUE(std::find(shown.pixels.begin(), shown.pixels.end(), RGB(81, 81, 81)) == shown.pixels.end());
}

TEST_F(ImageButtonTest, TheFocusedButtonShowsAFocusMarkOnceTheWindowShowsKeyboardCues) {
    AddTextButton(100, 33, L"Login");
    const Image plain = CaptureClient(button_);
    WindowsUiState ui_state(button_);
    ui_state.HideFocus(true);
    SetFocus(button_);
    EXPECT_EQ(CaptureClient(button_).pixels, plain.pixels) << "no mark until a key is used";
    ui_state.HideFocus(false);
    EXPECT_TRUE(ShowsFocusMark(CaptureClient(button_), plain)) << "the mark comes with the cues";
    SetFocus(parent_->Get());
    EXPECT_EQ(CaptureClient(button_).pixels, plain.pixels) << "and goes with the focus";
}

struct SpaceCase {
    const char* name;
    int kind;
    // Done while Space is held.
    void (*meanwhile)(HWND parent);
    bool pressed_look;
    std::size_t clicks;
};

// Keys go through the parent's dialog keys as in the program's loops, where
// Escape would otherwise reach the parent as a cancel command.
TEST_F(ImageButtonTest, SpacePressesTheFocusedButtonOnTheWayDownAndClicksOnTheWayUp) {
    const SpaceCase cases[] = {
        {"push", app::kPushButton, [](HWND) {}, true, 1},
        {"toggle", app::kToggleButton, [](HWND) {}, true, 1},
        {"Escape before the release", app::kPushButton, [](HWND) { PressKey(VK_ESCAPE); }, true, 0},
        {"focus lost before the release", app::kPushButton, [](HWND parent) { SetFocus(parent); }, true, 0},
        {"spin, which follows the pointer", app::kSpinButton, [](HWND) {}, false, 0},
    };
    const Image skin = LoadSkin(VELMO_BITMAP_TEXT_BUTTON);
    for (const SpaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        AddTextButton();
        Set(app::kButtonKind, c.kind);
        SetFocus(button_);
        parent_->ClearEvents();
        HoldKey(VK_SPACE);
        PumpFor(milliseconds(40), parent_->Get());
        EXPECT_EQ(CaptureClient(button_).At(40, 0) == skin.At(18, 66), c.pressed_look);
        EXPECT_TRUE(Clicks().empty()) << "no click while Space is down";
        c.meanwhile(parent_->Get());
        PumpFor(milliseconds(40), parent_->Get());
        ReleaseKey(VK_SPACE);
        PumpFor(milliseconds(40), parent_->Get());
        EXPECT_EQ(Clicks().size(), c.clicks);
        EXPECT_EQ(CaptureClient(button_).At(40, 0), skin.At(18, 0)) << "released";
        EXPECT_EQ(GetCapture(), nullptr);
        DestroyWindow(button_);
    }
}

}  // namespace
}  // namespace velmo::test
