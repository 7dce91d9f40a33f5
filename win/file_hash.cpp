#include "win/file_hash.h"

#include <bcrypt.h>

#include <vector>

#include "win/handles.h"
#include "win/positioned_read.h"

namespace velmo::win {
namespace {

void CloseAlgorithm(BCRYPT_ALG_HANDLE algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
void DestroyHash(BCRYPT_HASH_HANDLE hash) { BCryptDestroyHash(hash); }

using HashAlgorithm = UniqueHandle<BCRYPT_ALG_HANDLE, CloseAlgorithm>;
using HashState = UniqueHandle<BCRYPT_HASH_HANDLE, DestroyHash>;

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

std::optional<Sha256> Sha256OfFile(HANDLE file) {
    BCRYPT_ALG_HANDLE opened = nullptr;
    if (!Succeeded(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0))) {
        return std::nullopt;
    }
    const HashAlgorithm algorithm(opened);
    BCRYPT_HASH_HANDLE created = nullptr;
    if (!Succeeded(BCryptCreateHash(algorithm.Get(), &created, nullptr, 0, nullptr, 0, 0))) {
        return std::nullopt;
    }
    const HashState hash(created);
    std::vector<unsigned char> buffer(64 * 1024);
    ULONGLONG offset = 0;
    for (;;) {
        const auto read = ReadAt(file, offset, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (!read) {
            return std::nullopt;
        }
        if (*read == 0) {
            break;
        }
        if (!Succeeded(BCryptHashData(hash.Get(), buffer.data(), *read, 0))) {
            return std::nullopt;
        }
        offset += *read;
    }
    Sha256 digest{};
    if (!Succeeded(BCryptFinishHash(hash.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0))) {
        return std::nullopt;
    }
    return digest;
}

}  // namespace velmo::win
