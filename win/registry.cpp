#include "win/registry.h"

#include <algorithm>
#include <array>

namespace velmo::win {

RegistryKey OpenOrCreateKey(const wchar_t* path) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return RegistryKey();
    }
    return RegistryKey(key);
}

// `out` needs room for capacity + 1 characters, since the terminator can land at out[capacity].
DWORD ReadRegistryString(HKEY key, const wchar_t* name, wchar_t* out, std::size_t capacity) {
    std::array<wchar_t, 256> scratch{};
    DWORD type = 0;
    DWORD size = sizeof(scratch);
    // A value larger than the 512 bytes of scratch fails here too and reads as empty.
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(scratch.data()), &size) != ERROR_SUCCESS) {
        out[0] = L'\0';
        return 0;
    }
    if (type != REG_SZ) {
        return 0;
    }
    // The stored value need not end with a zero.
    const std::size_t stored = size / sizeof(wchar_t);
    std::size_t count = 0;
    while (count < capacity && count < stored && scratch[count] != L'\0') {
        out[count] = scratch[count];
        ++count;
    }
    out[count] = L'\0';
    return size;
}

std::optional<std::wstring> ReadRegistryText(HKEY root, const wchar_t* path, const wchar_t* name) {
    DWORD size = 0;
    if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    // For "abc" the size is 8 bytes, so 5 characters are allocated and the final resize cuts them
    // to 3.
    std::wstring text(size / sizeof(wchar_t) + 1, L'\0');
    size = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, text.data(), &size) != ERROR_SUCCESS) {
        return std::nullopt;
    }
    text.resize(wcsnlen(text.c_str(), text.size()));
    return text;
}

std::optional<std::vector<std::wstring>> ReadRegistryStrings(HKEY root, const wchar_t* path, const wchar_t* name) {
    HKEY opened = nullptr;
    LSTATUS status = RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &opened);
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::vector<std::wstring>();
    }
    if (status != ERROR_SUCCESS) {
        return std::nullopt;
    }
    const RegistryKey key(opened);
    DWORD type = 0;
    std::wstring block;
    DWORD size = 0;
    // The value may grow between the two calls.
    do {
        // Room for the terminators a value stored without them lacks.
        block.assign((size + 1) / sizeof(wchar_t) + 2, L'\0');
        size = static_cast<DWORD>((block.size() - 2) * sizeof(wchar_t));
        status = RegQueryValueExW(key.Get(), name, nullptr, &type, reinterpret_cast<BYTE*>(block.data()), &size);
    } while (status == ERROR_MORE_DATA);
    if (status == ERROR_FILE_NOT_FOUND) {
        return std::vector<std::wstring>();
    }
    if (status != ERROR_SUCCESS || (type != REG_MULTI_SZ && type != REG_SZ && type != REG_EXPAND_SZ)) {
        return std::nullopt;
    }
    block.resize(size / sizeof(wchar_t));
    if (type != REG_MULTI_SZ) {
        return std::vector<std::wstring>{block.substr(0, block.find(L'\0'))};
    }
    // The list ends with an empty string, which is no entry of it.
    block.resize(std::min(block.find_last_not_of(L'\0') + 1, block.size()));
    std::vector<std::wstring> strings;
    for (std::size_t start = 0; start < block.size();) {
        const std::size_t end = std::min(block.find(L'\0', start), block.size());
        strings.push_back(block.substr(start, end - start));
        start = end + 1;
    }
    return strings;
}

bool WriteRegistryStrings(HKEY key, const wchar_t* name, const std::vector<std::wstring>& strings) {
    std::wstring block;
    for (const std::wstring& text : strings) {
        block.append(text).push_back(L'\0');
    }
    block.push_back(L'\0');
    return RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                          static_cast<DWORD>(block.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace velmo::win
