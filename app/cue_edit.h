#pragma once

#include <windows.h>

#include <string>

namespace velmo::app {

inline constexpr wchar_t kCueEditClass[] = L"WEditEx_0000";
inline constexpr int kInnerEditId = 1026;
inline constexpr int kMaxCueLength = 250;

enum CueEditMessage : UINT {
    // Low word of the word parameter: add (not 0) or remove the long
    // parameter's bits from the inner edit's style; high word: redraw it.
    kEditStyleBits = WM_USER + 2,
    // Low word not 0: set the cue text from the long parameter; otherwise
    // copy it into the long parameter's buffer of (high word) characters.
    kEditCueText = WM_USER + 3,
};

// The creation parameter (lpParam of CreateWindowEx) carries the inner edit's
// extra style bits.
LRESULT CALLBACK CueEditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) noexcept;

// At most `most` characters of the field's text, as the program that made
// it reads them: from the inner edit. Asked itself, the field refuses a
// password's text while its thread handles a message that another thread
// sent, as a close or a command from another program is.
std::wstring CueEditText(HWND field, int most);

}  // namespace velmo::app
