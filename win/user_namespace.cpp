#include "win/user_namespace.h"

#include <sddl.h>

#include <vector>

namespace velmo::win {
namespace {

// The token's TOKEN_USER, which holds the SID; empty when it cannot be read.
std::vector<BYTE> CurrentTokenUser() {
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened)) {
        return {};
    }
    const ScopedHandle token(opened);
    DWORD size = 0;
    GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size);
    std::vector<BYTE> user(size);
    if (size == 0 || !GetTokenInformation(token.Get(), TokenUser, user.data(), size, &size)) {
        return {};
    }
    return user;
}

PSID SidOf(std::vector<BYTE>& user) { return reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid; }

}  // namespace

std::wstring CurrentUserSid() {
    std::vector<BYTE> user = CurrentTokenUser();
    wchar_t* text = nullptr;
    if (user.empty() || !ConvertSidToStringSidW(SidOf(user), &text)) {
        return {};
    }
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

BoundaryDescriptor UserBoundary(std::wstring_view name) {
    std::vector<BYTE> user = CurrentTokenUser();
    if (user.empty()) {
        return {};
    }
    HANDLE boundary = CreateBoundaryDescriptorW(std::wstring(name).c_str(), 0);
    if (boundary == nullptr) {
        return {};
    }
    // Adding may move the descriptor, hence its address.
    const bool added = AddSIDToBoundaryDescriptor(&boundary, SidOf(user));
    BoundaryDescriptor owned(boundary);
    return added ? std::move(owned) : BoundaryDescriptor();
}

LocalSecurityDescriptor UserOnlyAccess() {
    const std::wstring sid = CurrentUserSid();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // Protected, so that nothing is inherited; the user only, with all rights.
    const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
    if (sid.empty() ||
        !ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr)) {
        return {};
    }
    return LocalSecurityDescriptor(descriptor);
}

PrivateNamespace OpenUserNamespace(std::wstring_view name) {
    const BoundaryDescriptor boundary = UserBoundary(name);
    const LocalSecurityDescriptor access = UserOnlyAccess();
    if (!boundary || !access) {
        return {};
    }
    const std::wstring prefix(name);
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), access.Get(), FALSE};
    if (HANDLE made = CreatePrivateNamespaceW(&attributes, boundary.Get(), prefix.c_str())) {
        return PrivateNamespace(made);
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
        return {};
    }
    return PrivateNamespace(OpenPrivateNamespaceW(boundary.Get(), prefix.c_str()));
}

}  // namespace velmo::win
