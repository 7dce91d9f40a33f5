#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmo::test {

// An HTTPS memory of the test's own, empty when made and gone when this
// goes: a file in a scratch folder, or on Windows a scratch key.
class ScratchHttpsMemory {
public:
    ScratchHttpsMemory();
    ~ScratchHttpsMemory();
    ScratchHttpsMemory(const ScratchHttpsMemory&) = delete;
    ScratchHttpsMemory& operator=(const ScratchHttpsMemory&) = delete;

    const std::filesystem::path& place() const { return place_; }

private:
    std::filesystem::path place_;
};

// The names a trusted local TLS server is reached by: localhost, and its
// address too where the certificate checks match address names (Wine's
// match none, so under Wine HTTPS to 127.0.0.1 always fails).
std::vector<std::string> TlsTestHosts();

}  // namespace velmo::test
