#pragma once

#include <windows.h>
#include <oleacc.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/screen_reader_lines.h"

namespace velmo::test {

// What the screen reader read of one object, as its client object tells it.
struct Spoken {
    long role = -1;
    long state = 0;
    // A text field's only as its fingerprint.
    std::wstring name;
    std::wstring default_action;
    // "none", "denied" or "given": the reader never says what.
    std::wstring value;
    // Which of the description, help and keyboard shortcut said anything.
    std::wstring other_texts;
    RECT location{};

    bool Has(long state_bits) const { return (state & state_bits) == state_bits; }
};

struct HeardEvent {
    // "focus", "name", "dialog" or "alert".
    std::wstring event;
    HWND window = nullptr;
    Spoken object;
};

// The tests' screen reader (reader_program.cpp), in a process of its own,
// reading the windows of one process and hearing its events. While it waits
// for an answer the calling thread handles its messages, so that the
// reader's calls into this process's windows are served.
class ScreenReader {
public:
    explicit ScreenReader(DWORD process_id = GetCurrentProcessId());
    ~ScreenReader();
    ScreenReader(const ScreenReader&) = delete;
    ScreenReader& operator=(const ScreenReader&) = delete;

    // True once the reader listens.
    bool Listening() const { return listening_; }
    std::optional<Spoken> Read(HWND window);
    // accDoDefaultAction's result.
    HRESULT Press(HWND window);
    // What accHitTest finds at the screen point: "self", "none" or "other".
    std::wstring HitTest(HWND window, POINT screen);
    // Whether the window answers another program's WM_GETTEXT with a text.
    bool GivesText(HWND window);

    // Waits until an event is heard, from the first not yet taken, that
    // `wanted` takes, and takes the events up to it; the events passed over
    // stay in `passed`.
    std::optional<HeardEvent> WaitToHear(const std::function<bool(const HeardEvent&)>& wanted,
                                         std::chrono::milliseconds timeout = std::chrono::milliseconds(5000),
                                         std::vector<HeardEvent>* passed = nullptr);
    // The events heard and not yet taken, which are then taken.
    std::vector<HeardEvent> TakeHeard();

private:
    struct Pipes;

    std::vector<std::wstring> Ask(const std::wstring& command);

    std::unique_ptr<Pipes> pipes_;
    bool listening_ = false;
};

// A text field's name as the reader says it.
inline std::wstring FieldName(const wchar_t* name) { return Fingerprint(name); }

}  // namespace velmo::test
