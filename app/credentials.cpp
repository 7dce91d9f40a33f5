#include "app/credentials.h"

#include <windows.h>

#include <array>
#include <vector>

#include "win/data_protection.h"
#include "win/registry.h"

namespace velmo::app {
namespace {

std::wstring ReadString(HKEY key, const wchar_t* name) {
    std::array<wchar_t, kCredentialLength + 1> text{};
    win::ReadRegistryString(key, name, text.data(), kCredentialLength);
    return text.data();
}

std::wstring ReadPassword(HKEY key) {
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key, L"P", nullptr, &type, nullptr, &size) != ERROR_SUCCESS) {
        return {};
    }
    if (type != REG_BINARY) {
        return ReadString(key, L"P");
    }
    std::vector<unsigned char> bytes(size);
    if (RegQueryValueExW(key, L"P", nullptr, &type, bytes.data(), &size) != ERROR_SUCCESS) {
        return {};
    }
    bytes.resize(size);
    std::wstring password = win::UnprotectForCurrentUser(bytes).value_or(std::wstring());
    if (password.size() > kCredentialLength) {
        password.resize(kCredentialLength);
    }
    return password;
}

}  // namespace

Credentials LoadCredentials() {
    const win::RegistryKey key = win::OpenOrCreateKey(kCredentialsKey);
    if (!key) {
        return {};
    }
    return Credentials{ReadString(key.Get(), L"U"), ReadPassword(key.Get())};
}

LSTATUS WriteRegistryValue(HKEY key, const wchar_t* name, DWORD type, const BYTE* data, DWORD size) {
    return RegSetValueExW(key, name, 0, type, data, size);
}

void SaveCredentials(const Credentials& credentials, RegistryValueWriter write) {
    if (!credentials.Complete()) {
        return;
    }
    // Without the protected form nothing is written, so the stored pair stays whole.
    const auto protected_password = win::ProtectForCurrentUser(credentials.password);
    if (!protected_password) {
        return;
    }
    const win::RegistryKey key = win::OpenOrCreateKey(kCredentialsKey);
    if (!key) {
        return;
    }
    const std::wstring& user = credentials.user_name;
    if (write(key.Get(), L"U", REG_SZ, reinterpret_cast<const BYTE*>(user.c_str()),
              static_cast<DWORD>((user.size() + 1) * sizeof(wchar_t))) != ERROR_SUCCESS) {
        return;
    }
    // One account's name beside another's password signs in as neither, so a
    // pair that cannot be written whole is not kept at all.
    if (write(key.Get(), L"P", REG_BINARY, protected_password->data(),
              static_cast<DWORD>(protected_password->size())) != ERROR_SUCCESS) {
        RegDeleteValueW(key.Get(), L"U");
        RegDeleteValueW(key.Get(), L"P");
    }
}

}  // namespace velmo::app
