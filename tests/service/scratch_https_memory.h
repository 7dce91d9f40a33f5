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

    // The memory as one text rather than a list: on Windows a REG_SZ value,
    // elsewhere the file holding just the text, with no line end added.
    void WriteSingleText(const std::string& text) const;

    // Leaves the memory there but unreadable: on Windows a value that is not
    // text, elsewhere a link that leads to itself.
    void MakeUnreadable() const;
    // Whether the memory is still as MakeUnreadable left it.
    bool StillUnreadable() const;

private:
    std::filesystem::path place_;
};

// The names a trusted local TLS server is reached by: localhost, and its
// address too where the certificate checks match address names (Wine's
// match none, so under Wine HTTPS to 127.0.0.1 always fails).
std::vector<std::string> TlsTestHosts();

}  // namespace velmo::test
