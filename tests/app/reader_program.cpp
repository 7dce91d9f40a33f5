#include <windows.h>
#include <oleacc.h>

#include <atomic>
#include <deque>
#include <iostream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "tests/app/accessible_calls.h"
#include "tests/app/screen_reader_lines.h"
#include "win/handles.h"
#include "win/wide_text.h"

// Reads another program's windows from outside it, as a screen reader does
// through Microsoft Active Accessibility. Started with the id of the process
// to listen to; takes one command a line on its input and answers each with
// one line, and writes a line for every focus, name-change, dialog and alert
// event of that process, read the moment it is handled:
//
//   read HWND          object HWND FIELDS
//   press HWND         pressed HWND HRESULT       (accDoDefaultAction)
//   hit HWND X Y       hit HWND self|none|other   (accHitTest at a screen point)
//   text HWND          text HWND given|none       (WM_GETTEXT, as any program may send)
//   (an event)         event focus|name|dialog|alert HWND FIELDS
//
// FIELDS: role, state in hex, name, default action, value (none, denied or
// given), the other texts given (description, help, shortcut), location
// (x y width height). It writes no text a player may have typed: a text
// field's name only as its fingerprint, and no value at all.
namespace velmo::test {
namespace {

using win::ComReference;

void Write(const std::wstring& line) {
    const std::string utf8 = win::Utf8FromWide(line) + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
}

std::wstring Number(UINT_PTR value) { return std::to_wstring(value); }
std::wstring HwndField(HWND window) { return Number(reinterpret_cast<UINT_PTR>(window)); }

std::wstring Hex(long value) {
    wchar_t hex[12];
    std::swprintf(hex, 12, L"%lx", static_cast<unsigned long>(value));
    return hex;
}

long NumberOf(HRESULT result, const VARIANT& number) {
    return SUCCEEDED(result) && number.vt == VT_I4 ? number.lVal : -1;
}

std::wstring TextOf(HRESULT (IAccessible::*property)(VARIANT, BSTR*), IAccessible& object, const VARIANT& child) {
    OwnedBstr text;
    return SUCCEEDED((object.*property)(child, text.Out())) ? text.Text() : std::wstring();
}

std::wstring Fields(IAccessible& object, const VARIANT& child) {
    VARIANT role{};
    VARIANT state{};
    const long role_number = NumberOf(object.get_accRole(child, &role), role);
    const long state_number = NumberOf(object.get_accState(child, &state), state);
    VariantClear(&role);
    VariantClear(&state);
    const bool typed_text = role_number == ROLE_SYSTEM_TEXT || (state_number & STATE_SYSTEM_PROTECTED) != 0;
    const std::wstring name = TextOf(&IAccessible::get_accName, object, child);

    OwnedBstr value;
    const HRESULT value_result = object.get_accValue(child, value.Out());
    const std::wstring value_told = value_result == E_ACCESSDENIED                     ? L"denied"
                                    : SUCCEEDED(value_result) && !value.Text().empty() ? L"given"
                                                                                       : L"none";
    std::wstring other;
    for (const auto& [label, property] :
         {std::pair(L"description", &IAccessible::get_accDescription), std::pair(L"help", &IAccessible::get_accHelp),
          std::pair(L"shortcut", &IAccessible::get_accKeyboardShortcut)}) {
        if (!TextOf(property, object, child).empty()) {
            other += (other.empty() ? L"" : L",") + std::wstring(label);
        }
    }
    long x = 0;
    long y = 0;
    long width = 0;
    long height = 0;
    object.accLocation(&x, &y, &width, &height, child);
    return std::to_wstring(role_number) + L"\t" + Hex(state_number) + L"\t" +
           EscapedField(typed_text ? Fingerprint(name) : name) + L"\t" +
           EscapedField(TextOf(&IAccessible::get_accDefaultAction, object, child)) + L"\t" + value_told + L"\t" +
           other + L"\t" + std::to_wstring(x) + L" " + std::to_wstring(y) + L" " + std::to_wstring(width) + L" " +
           std::to_wstring(height);
}

ComReference<IAccessible> ClientOf(HWND window) {
    IAccessible* object = nullptr;
    AccessibleObjectFromWindow(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void**>(&object));
    return ComReference<IAccessible>(object);
}

void Run(const std::wstring& command_line) {
    std::wistringstream in(command_line);
    std::wstring command;
    UINT_PTR handle = 0;
    in >> command >> handle;
    HWND window = reinterpret_cast<HWND>(handle);
    if (command == L"text") {
        wchar_t text[64] = {};
        DWORD_PTR length = 0;
        SendMessageTimeoutW(window, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, &length);
        Write(L"text\t" + HwndField(window) + (length > 0 && text[0] != L'\0' ? L"\tgiven" : L"\tnone"));
        return;
    }
    const ComReference<IAccessible> object = ClientOf(window);
    const VARIANT self = Self();
    if (!object) {
        Write(L"none\t" + HwndField(window));
    } else if (command == L"read") {
        Write(L"object\t" + HwndField(window) + L"\t" + Fields(*object.Get(), self));
    } else if (command == L"press") {
        Write(L"pressed\t" + HwndField(window) + L"\t" + Hex(object.Get()->accDoDefaultAction(self)));
    } else if (command == L"hit") {
        long x = 0;
        long y = 0;
        in >> x >> y;
        VARIANT found{};
        const HRESULT result = object.Get()->accHitTest(x, y, &found);
        const bool self_found = result == S_OK && found.vt == VT_I4 && found.lVal == CHILDID_SELF;
        Write(L"hit\t" + HwndField(window) + (self_found ? L"\tself" : found.vt == VT_EMPTY ? L"\tnone" : L"\tother"));
        VariantClear(&found);
    }
}

struct HeardEvent {
    DWORD event;
    HWND window;
    LONG object_id;
    LONG child_id;
};

// Filled in the hook, read by the loop: a screen reader reads the object of
// an event after the hook returns, never inside another call of its own.
std::deque<HeardEvent> g_heard;

void CALLBACK Hear(HWINEVENTHOOK, DWORD event, HWND window, LONG object_id, LONG child_id, DWORD, DWORD) {
    g_heard.push_back({event, window, object_id, child_id});
}

const wchar_t* EventName(DWORD event) {
    switch (event) {
    case EVENT_OBJECT_FOCUS: return L"focus";
    case EVENT_OBJECT_NAMECHANGE: return L"name";
    case EVENT_SYSTEM_DIALOGSTART: return L"dialog";
    default: return L"alert";
    }
}

void Report(const HeardEvent& heard) {
    IAccessible* found = nullptr;
    VARIANT child{};
    if (FAILED(AccessibleObjectFromEvent(heard.window, heard.object_id, heard.child_id, &found, &child))) {
        return;
    }
    const ComReference<IAccessible> object(found);
    Write(L"event\t" + std::wstring(EventName(heard.event)) + L"\t" + HwndField(heard.window) + L"\t" +
          Fields(*object.Get(), child));
    VariantClear(&child);
}

// The input's lines, handed from the thread that waits for them.
class Commands {
public:
    Commands() : ready_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {
        reader_ = std::thread([this] {
            std::string line;
            while (std::getline(std::cin, line)) {
                Add(line);
            }
            ended_ = true;
            SetEvent(ready_.Get());
        });
    }
    ~Commands() { reader_.join(); }
    Commands(const Commands&) = delete;
    Commands& operator=(const Commands&) = delete;

    HANDLE Ready() const { return ready_.Get(); }
    bool Ended() const { return ended_; }
    bool Next(std::wstring& line) {
        const std::lock_guard lock(mutex_);
        if (lines_.empty()) {
            return false;
        }
        line = lines_.front();
        lines_.pop_front();
        return true;
    }

private:
    void Add(const std::string& line) {
        {
            const std::lock_guard lock(mutex_);
            lines_.push_back(win::WideFromUtf8(line));
        }
        SetEvent(ready_.Get());
    }

    win::ScopedHandle ready_;
    std::mutex mutex_;
    std::deque<std::wstring> lines_;
    std::atomic<bool> ended_{false};
    std::thread reader_;
};

int Listen(DWORD process_id) {
    const win::ComApartment apartment;
    HWINEVENTHOOK hooks[] = {
        SetWinEventHook(EVENT_OBJECT_FOCUS, EVENT_OBJECT_FOCUS, nullptr, Hear, process_id, 0, WINEVENT_OUTOFCONTEXT),
        SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, Hear, process_id, 0,
                        WINEVENT_OUTOFCONTEXT),
        SetWinEventHook(EVENT_SYSTEM_DIALOGSTART, EVENT_SYSTEM_DIALOGSTART, nullptr, Hear, process_id, 0,
                        WINEVENT_OUTOFCONTEXT),
        SetWinEventHook(EVENT_SYSTEM_ALERT, EVENT_SYSTEM_ALERT, nullptr, Hear, process_id, 0, WINEVENT_OUTOFCONTEXT),
    };
    Commands commands;
    Write(L"ready");
    // One event or command at a time, each after what came meanwhile: the
    // calls made for one let more events in.
    for (;;) {
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessageW(&message);
        }
        std::wstring line;
        if (!g_heard.empty()) {
            const HeardEvent heard = g_heard.front();
            g_heard.pop_front();
            Report(heard);
        } else if (commands.Next(line)) {
            Run(line);
        } else if (commands.Ended()) {
            break;
        } else {
            const HANDLE ready = commands.Ready();
            MsgWaitForMultipleObjectsEx(1, &ready, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }
    for (HWINEVENTHOOK hook : hooks) {
        UnhookWinEvent(hook);
    }
    return 0;
}

}  // namespace
}  // namespace velmo::test

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fputs("usage: screen_reader PROCESS_ID\n", stderr);
        return 2;
    }
    return velmo::test::Listen(static_cast<DWORD>(std::wcstoul(argv[1], nullptr, 10)));
}
