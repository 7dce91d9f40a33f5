#include "app/data_protection.h"

#include <windows.h>

#include <wincrypt.h>

namespace velmo::app {
namespace {

// The output blob of the data protection functions, freed with LocalFree.
class ProtectedBlob {
public:
    ProtectedBlob() = default;
    ~ProtectedBlob() {
        if (blob.pbData) {
            LocalFree(blob.pbData);
        }
    }
    ProtectedBlob(const ProtectedBlob&) = delete;
    ProtectedBlob& operator=(const ProtectedBlob&) = delete;

    DATA_BLOB blob{};
};

DATA_BLOB InputBlob(const void* data, std::size_t size) {
    return DATA_BLOB{static_cast<DWORD>(size), static_cast<BYTE*>(const_cast<void*>(data))};
}

}  // namespace

std::optional<std::vector<unsigned char>> ProtectForCurrentUser(const std::wstring& text) {
    DATA_BLOB input = InputBlob(text.data(), text.size() * sizeof(wchar_t));
    ProtectedBlob output;
    if (!CryptProtectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob)) {
        return std::nullopt;
    }
    return std::vector<unsigned char>(output.blob.pbData, output.blob.pbData + output.blob.cbData);
}

std::optional<std::wstring> UnprotectForCurrentUser(const std::vector<unsigned char>& protected_bytes) {
    DATA_BLOB input = InputBlob(protected_bytes.data(), protected_bytes.size());
    ProtectedBlob output;
    if (!CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output.blob)) {
        return std::nullopt;
    }
    return std::wstring(reinterpret_cast<const wchar_t*>(output.blob.pbData), output.blob.cbData / sizeof(wchar_t));
}

}  // namespace velmo::app
