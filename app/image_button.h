#pragma once

#include <windows.h>

namespace velmo::app {

inline constexpr wchar_t kImageButtonClass[] = L"WButtonEx_0000";

// Property messages. The word parameter's low word is the set flag, its high
// word the redraw flag; each returns the property's value (a pair packed as
// two 16-bit words).
enum ImageButtonProperty : UINT {
    kButtonKind = WM_USER + 2,
    kButtonPaintMode,
    kButtonSkin,
    kButtonIcon,
    kButtonSecondIcon,
    kButtonIconPosition,
    kButtonSecondIconPosition,
    kButtonInset,
    kButtonCaptionLeft,
    kButtonChecked,
    kButtonToggleAllowed,
    kButtonValue,
    kButtonRange,
};

// Names the button for accessibility tools in place of its caption, as an
// image that shows no caption needs: the long parameter is the text. Returns 0.
inline constexpr UINT kButtonAccessibleName = WM_USER + 15;

// The program shows only push buttons; the other kinds belong to the
// control's defined behaviour, and its tests hold them to it: keep them.
enum ButtonKind : int {
    kPushButton,
    kToggleButton,
    kCycleButton,
    kSpinButton,
    kLatchButton,
};

enum ButtonPaintMode : int {
    kNinePieceSkin,
    kWholeImageSkin,
};

// Codes of the WM_NOTIFY notices a button sends its parent.
enum ButtonNotice : UINT {
    kButtonHoverNotice = 0,
    kButtonLeaveNotice = 1,
};

inline WPARAM PropertyWord(bool set, bool redraw) { return MAKEWPARAM(set ? 1 : 0, redraw ? 1 : 0); }

LRESULT CALLBACK ImageButtonProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// A button of the program's text-button look: the light skin with an active
// area inset by two pixels.
HWND CreateTextButton(HWND parent, const wchar_t* caption, int id, int x, int y, int width, int height);

}  // namespace velmo::app
