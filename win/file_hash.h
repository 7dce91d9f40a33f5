#pragma once

#include <windows.h>
#include <bcrypt.h>

#include <array>
#include <optional>
#include <string_view>

#include "win/handles.h"

namespace velmo::win {

inline void CloseHashAlgorithm(BCRYPT_ALG_HANDLE algorithm) { BCryptCloseAlgorithmProvider(algorithm, 0); }
inline void DestroyHashState(BCRYPT_HASH_HANDLE hash) { BCryptDestroyHash(hash); }

using HashAlgorithm = UniqueHandle<BCRYPT_ALG_HANDLE, CloseHashAlgorithm>;
using HashState = UniqueHandle<BCRYPT_HASH_HANDLE, DestroyHashState>;

using Sha256 = std::array<unsigned char, 32>;

// A SHA-256 taken of bytes as they pass, such as a file's as it is written.
class Sha256Hasher {
public:
    Sha256Hasher();
    Sha256Hasher(const Sha256Hasher&) = delete;
    Sha256Hasher& operator=(const Sha256Hasher&) = delete;

    // False once any step failed; the hash is then never given.
    bool Add(std::string_view bytes);
    // The hash of all that was added; nothing if a step failed.
    std::optional<Sha256> Finish();

private:
    // Destroyed before the algorithm it was made from.
    HashAlgorithm algorithm_;
    HashState hash_;
    bool failed_ = false;
};

// The SHA-256 of the whole open file, read from its start whatever its
// position; nothing when it cannot be read to its end.
std::optional<Sha256> Sha256OfFile(HANDLE file);

}  // namespace velmo::win
