#include "win/file_hash.h"

#include <vector>

#include "win/positioned_read.h"

namespace velmo::win {
namespace {

bool Succeeded(NTSTATUS status) { return status >= 0; }

}  // namespace

Sha256Hasher::Sha256Hasher() {
    BCRYPT_ALG_HANDLE opened = nullptr;
    failed_ = !Succeeded(BCryptOpenAlgorithmProvider(&opened, BCRYPT_SHA256_ALGORITHM, nullptr, 0));
    algorithm_ = HashAlgorithm(opened);
    BCRYPT_HASH_HANDLE created = nullptr;
    failed_ = failed_ || !Succeeded(BCryptCreateHash(algorithm_.Get(), &created, nullptr, 0, nullptr, 0, 0));
    hash_ = HashState(created);
}

bool Sha256Hasher::Add(std::string_view bytes) {
    failed_ =
        failed_ || !Succeeded(BCryptHashData(hash_.Get(), reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data())),
                                             static_cast<ULONG>(bytes.size()), 0));
    return !failed_;
}

std::optional<Sha256> Sha256Hasher::Finish() {
    Sha256 digest{};
    if (failed_ || !Succeeded(BCryptFinishHash(hash_.Get(), digest.data(), static_cast<ULONG>(digest.size()), 0))) {
        failed_ = true;
        return std::nullopt;
    }
    return digest;
}

std::optional<Sha256> Sha256OfFile(HANDLE file) {
    Sha256Hasher hasher;
    std::vector<char> buffer(64 * 1024);
    ULONGLONG offset = 0;
    for (;;) {
        const auto read = ReadAt(file, offset, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (!read) {
            return std::nullopt;
        }
        if (*read == 0) {
            break;
        }
        if (!hasher.Add(std::string_view(buffer.data(), *read))) {
            return std::nullopt;
        }
        offset += *read;
    }
    return hasher.Finish();
}

}  // namespace velmo::win
