#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/environment.h"

namespace velmo::test {

// A variable of this process's environment, which the programs it starts
// inherit, set for this owner's life and then put back as it was.
class EnvironmentSetting {
public:
    EnvironmentSetting(const wchar_t* name, const std::wstring& value) : name_(name), saved_(Current(name)) {
        SetEnvironmentVariableW(name, value.c_str());
    }
    ~EnvironmentSetting() { SetEnvironmentVariableW(name_, saved_ ? saved_->c_str() : nullptr); }
    EnvironmentSetting(const EnvironmentSetting&) = delete;
    EnvironmentSetting& operator=(const EnvironmentSetting&) = delete;

private:
    // None when unset or empty.
    static std::optional<std::wstring> Current(const wchar_t* name) {
        std::wstring value = win::EnvironmentText(name);
        return value.empty() ? std::nullopt : std::optional(std::move(value));
    }

    const wchar_t* name_;
    std::optional<std::wstring> saved_;
};

}  // namespace velmo::test
