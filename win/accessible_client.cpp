#include "win/accessible_client.h"

#include <new>

namespace velmo::win {
namespace {

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// The caller frees the text; no text at all is S_FALSE.
HRESULT GiveText(const std::wstring& text, BSTR* out) {
    if (text.empty()) {
        return S_FALSE;
    }
    *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return *out != nullptr ? S_OK : E_OUTOFMEMORY;
}

HRESULT GiveNumber(long number, VARIANT* out) {
    out->vt = VT_I4;
    out->lVal = number;
    return S_OK;
}

// Every call comes on the window's own thread, from its message loop when
// it comes from another program, so the window is read and worked as in any
// of its messages. What is told
// comes from the window's record; where the window is, what it holds and
// what holds it, from the system's object for the window.
class ClientObject final : public IAccessible {
public:
    ClientObject(HWND window, const AccessibleKind& kind) : window_(window), kind_(kind) {
        IAccessible* standard = nullptr;
        if (SUCCEEDED(CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible,
                                                reinterpret_cast<void**>(&standard)))) {
            standard_ = ComReference<IAccessible>(standard);
        }
    }
    ClientObject(const ClientObject&) = delete;
    ClientObject& operator=(const ClientObject&) = delete;

    // The window is going: from now on every call says so, and the
    // references other programs hold are let go.
    void Disconnect() {
        window_ = nullptr;
        standard_ = {};
        CoDisconnectObject(static_cast<IAccessible*>(this), 0);
    }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** out) noexcept override {
        if (out == nullptr) {
            return E_POINTER;
        }
        if (id == IID_IUnknown || id == IID_IDispatch || id == IID_IAccessible) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() noexcept override {
        return static_cast<ULONG>(InterlockedIncrement(&references_));
    }
    ULONG STDMETHODCALLTYPE Release() noexcept override {
        const LONG left = InterlockedDecrement(&references_);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // Tools call IAccessible's own methods; there is no type information to
    // dispatch by name.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) noexcept override {
        if (count == nullptr) {
            return E_POINTER;
        }
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo** info) noexcept override {
        if (info != nullptr) {
            *info = nullptr;
        }
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) noexcept override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                     UINT*) noexcept override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) noexcept override {
        return Tell(child, name, [&](const AccessibleFacts& facts) { return GiveText(facts.name, name); });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) noexcept override {
        return Tell(child, value, [&](const AccessibleFacts& facts) {
            if ((facts.state & STATE_SYSTEM_PROTECTED) != 0) {
                return E_ACCESSDENIED;
            }
            return facts.value ? GiveText(*facts.value, value) : DISP_E_MEMBERNOTFOUND;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) noexcept override {
        return Tell(child, role, [&](const AccessibleFacts& facts) { return GiveNumber(facts.role, role); });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) noexcept override {
        return Tell(child, state, [&](const AccessibleFacts& facts) { return GiveNumber(facts.state, state); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) noexcept override {
        return Tell(child, action,
                    [&](const AccessibleFacts& facts) { return GiveText(facts.default_action, action); });
    }
    // Nothing more is said than the facts: no text of the window's own, such
    // as a field's, can come out another way.
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) noexcept override {
        return Tell(child, description, [](const AccessibleFacts&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) noexcept override {
        return Tell(child, help, [](const AccessibleFacts&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) noexcept override {
        return Tell(child, shortcut, [](const AccessibleFacts&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, long* topic) noexcept override {
        if (topic != nullptr) {
            *topic = 0;
        }
        return Tell(child, file, [](const AccessibleFacts&) { return S_FALSE; });
    }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) noexcept override { return DISP_E_MEMBERNOTFOUND; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) noexcept override { return DISP_E_MEMBERNOTFOUND; }

    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) noexcept override {
        if (window_ == nullptr) {
            return CO_E_OBJNOTCONNECTED;
        }
        if (!IsSelf(child)) {
            return E_INVALIDARG;
        }
        if (kind_.start_default_action == nullptr) {
            return DISP_E_MEMBERNOTFOUND;
        }
        return kind_.start_default_action(window_) ? S_OK : E_FAIL;
    }

    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.get_accParent(parent); });
    }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.get_accChildCount(count); });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** found) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.get_accChild(child, found); });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.get_accFocus(focus); });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.get_accSelection(selection); });
    }
    HRESULT STDMETHODCALLTYPE accSelect(long flags, VARIANT child) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.accSelect(flags, child); });
    }
    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height,
                                          VARIANT child) noexcept override {
        return FromStandard(
            [&](IAccessible& standard) { return standard.accLocation(left, top, width, height, child); });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(long direction, VARIANT start, VARIANT* end) noexcept override {
        return FromStandard([&](IAccessible& standard) { return standard.accNavigate(direction, start, end); });
    }
    // Wine's own object finds itself at any point; a tool must find the
    // window only where it is.
    HRESULT STDMETHODCALLTYPE accHitTest(long x, long y, VARIANT* found) noexcept override {
        return FromStandard([&](IAccessible& standard) {
            POINT point{x, y};
            RECT client{};
            if (ScreenToClient(window_, &point) && GetClientRect(window_, &client) && PtInRect(&client, point)) {
                return standard.accHitTest(x, y, found);
            }
            if (found != nullptr) {
                VariantInit(found);
            }
            return S_FALSE;
        });
    }

private:
    ~ClientObject() = default;

    static void Clear(BSTR* text) { *text = nullptr; }
    static void Clear(VARIANT* number) { VariantInit(number); }

    // Answers from the window's facts, for the object itself only.
    template <typename Out, typename Answer>
    HRESULT Tell(const VARIANT& child, Out* out, const Answer& answer) noexcept {
        if (out == nullptr) {
            return E_POINTER;
        }
        Clear(out);
        if (window_ == nullptr) {
            return CO_E_OBJNOTCONNECTED;
        }
        if (!IsSelf(child)) {
            return E_INVALIDARG;
        }
        try {
            const std::optional<AccessibleFacts> facts = kind_.facts(window_);
            return facts ? answer(*facts) : CO_E_OBJNOTCONNECTED;
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        } catch (...) {
            return E_FAIL;
        }
    }

    template <typename Answer>
    HRESULT FromStandard(const Answer& answer) noexcept {
        if (window_ == nullptr) {
            return CO_E_OBJNOTCONNECTED;
        }
        return standard_ ? answer(*standard_.Get()) : E_FAIL;
    }

    HWND window_;
    const AccessibleKind& kind_;
    ComReference<IAccessible> standard_;
    LONG references_ = 1;
};

}  // namespace

long WindowStates(HWND window) {
    long state = IsWindowEnabled(window) ? STATE_SYSTEM_FOCUSABLE : STATE_SYSTEM_UNAVAILABLE;
    if (GetFocus() == window) {
        state |= STATE_SYSTEM_FOCUSED;
    }
    if (!IsWindowVisible(window)) {
        state |= STATE_SYSTEM_INVISIBLE;
    }
    return state;
}

AccessibleClient::AccessibleClient(const AccessibleKind& kind) : kind_(kind) {}

AccessibleClient::~AccessibleClient() {
    if (object_) {
        static_cast<ClientObject*>(object_.Get())->Disconnect();
    }
}

LRESULT AccessibleClient::Answer(HWND window, WPARAM wparam) {
    if (!object_) {
        object_ = ComReference<IAccessible>(new ClientObject(window, kind_));
    }
    return LresultFromObject(IID_IAccessible, wparam, object_.Get());
}

LRESULT AccessibleClient::OnGetObject(HWND window, WPARAM wparam, LPARAM lparam) {
    return AsksForClient(lparam) ? Answer(window, wparam) : DefWindowProcW(window, WM_GETOBJECT, wparam, lparam);
}

}  // namespace velmo::win
