#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// The lines the screen reader of the tests writes: fields apart by tabs,
// each with its tabs, line breaks and backslashes escaped.
namespace velmo::test {

// What the reader writes in place of a text field's name: a text the player
// may have typed is never written, so the tests compare fingerprints.
inline std::wstring Fingerprint(std::wstring_view text) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t c : text) {
        hash = (hash ^ static_cast<std::uint16_t>(c)) * 1099511628211ull;
    }
    wchar_t hex[20];
    std::swprintf(hex, 20, L"#%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

inline std::wstring EscapedField(std::wstring_view text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        switch (c) {
        case L'\\': escaped += L"\\\\"; break;
        case L'\t': escaped += L"\\t"; break;
        case L'\n': escaped += L"\\n"; break;
        case L'\r': escaped += L"\\r"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

inline std::vector<std::wstring> SplitFields(std::wstring_view line) {
    std::vector<std::wstring> fields(1);
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == L'\t') {
            fields.emplace_back();
        } else if (line[i] == L'\\' && i + 1 < line.size()) {
            const wchar_t next = line[++i];
            fields.back() += next == L't' ? L'\t' : next == L'n' ? L'\n' : next == L'r' ? L'\r' : next;
        } else {
            fields.back() += line[i];
        }
    }
    return fields;
}

}  // namespace velmo::test
