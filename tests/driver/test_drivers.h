#pragma once

#include <filesystem>
#include <string>

namespace velmo::test {

// Where the test drivers are: copies of the stand-in driver named for what
// they are (signed-156.exe, unsigned-156.exe, bundled-149.exe, ...).
std::filesystem::path TestDriver(const std::string& name);

// The organisation the test drivers' good signer certificate names.
inline constexpr wchar_t kTestPublisher[] = L"Velmo Test Drivers";

// Trusts the tests' throwaway root in the current user's root store of the
// test prefix while it lives.
class TrustedTestRoot {
public:
    TrustedTestRoot();
    ~TrustedTestRoot();
    TrustedTestRoot(const TrustedTestRoot&) = delete;
    TrustedTestRoot& operator=(const TrustedTestRoot&) = delete;

    bool Added() const { return added_; }

private:
    bool added_ = false;
};

}  // namespace velmo::test
