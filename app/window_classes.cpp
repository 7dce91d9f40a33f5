#include "app/window_classes.h"

#include <array>

#include <commctrl.h>

#include "app/check_box.h"
#include "app/cue_edit.h"
#include "app/image_button.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/schedule_window.h"
#include "app/text_line.h"
#include "app/wait_window.h"
#include "resources/resource_ids.h"
#include "win/window_procedure.h"

namespace velmo::app {
namespace {

// What differs between the classes. `cursor` names one of the system's own cursors, not a resource
// of the program.
struct ShellClass {
    const wchar_t* name;
    WNDPROC procedure;
    const wchar_t* cursor;
    bool with_icon;
};

bool Register(HINSTANCE instance, const ShellClass& shell_class) {
    HICON icon = shell_class.with_icon ? LoadIconW(instance, MAKEINTRESOURCEW(VELMO_ICON_APP)) : nullptr;
    // No background brush: every window paints its whole client area.
    const WNDCLASSEXW window_class{
        .cbSize = sizeof(WNDCLASSEXW),
        .style = 0,
        .lpfnWndProc = shell_class.procedure,
        .cbClsExtra = 0,
        .cbWndExtra = win::kRecordSlotBytes,
        .hInstance = instance,
        .hIcon = icon,
        .hCursor = LoadCursorW(nullptr, shell_class.cursor),
        .hbrBackground = nullptr,
        .lpszMenuName = nullptr,
        .lpszClassName = shell_class.name,
        .hIconSm = icon,
    };
    // Zero means failure, which includes a name this instance has already registered, so a second
    // RegisterWindowClasses call would end with kControlsFailed.
    return RegisterClassExW(&window_class) != 0;
}

}  // namespace

ClassRegistration RegisterWindowClasses(HINSTANCE instance) {
    const std::array<ShellClass, 4> controls{{
        {kImageButtonClass, ImageButtonProc, IDC_ARROW, false},
        {kCueEditClass, CueEditProc, IDC_IBEAM, false},
        {kCheckBoxClass, CheckBoxProc, IDC_ARROW, false},
        {kTextLineClass, TextLineProc, IDC_ARROW, false},
    }};
    const std::array<ShellClass, 4> windows{{
        {kMessageBoxClass, MessageBoxProc, IDC_ARROW, false},
        {kMainWindowClass, MainWindowProc, IDC_ARROW, true},
        {kWaitWindowClass, WaitWindowProc, IDC_ARROW, false},
        {kScheduleWindowClass, ScheduleWindowProc, IDC_ARROW, false},
    }};
    // The system's tooltips, which name the clock button; without them the
    // button works all the same.
    const INITCOMMONCONTROLSEX common{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
    InitCommonControlsEx(&common);
    for (const ShellClass& control : controls) {
        if (!Register(instance, control)) {
            return ClassRegistration::kControlsFailed;
        }
    }
    for (const ShellClass& window : windows) {
        if (!Register(instance, window)) {
            return ClassRegistration::kWindowsFailed;
        }
    }
    return ClassRegistration::kDone;
}

}  // namespace velmo::app
