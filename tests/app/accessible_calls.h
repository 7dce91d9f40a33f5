#pragma once

#include <windows.h>
#include <oleacc.h>

#include <string>

// What a caller of accessible objects needs beside them.
namespace velmo::test {

// The child id of an object itself.
inline VARIANT Self() {
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}

// A text an accessible object hands out, freed when this goes.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    BSTR* Out() { return &text_; }
    std::wstring Text() const { return text_ != nullptr ? std::wstring(text_, SysStringLen(text_)) : std::wstring(); }

private:
    BSTR text_ = nullptr;
};

}  // namespace velmo::test
