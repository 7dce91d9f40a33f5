#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velmo::win {

// The places a download may come from, such as
// "https://storage.googleapis.com/chrome-for-testing-public/". A host alone
// is not enough: one host can serve anyone's files under different paths.
using UrlPrefixes = std::span<const std::wstring>;

// A URL as WinHTTP cracked it, ready for a request.
struct AllowedUrl {
    bool secure;
    std::wstring host;
    unsigned short port;
    // The path with its query.
    std::wstring path;
    // Everything before the path, such as "https://localhost:8443".
    std::wstring origin;
};

// `url` cracked, when it lies under one of `prefixes`: the same scheme, host
// (in any case) and port, and a path that begins with the prefix's path.
// Plain http lies only under a prefix that names a loopback host. A URL with
// user info, a ".." segment, a percent-encoded slash, a fragment or a second
// "?" lies under none.
std::optional<AllowedUrl> CrackAllowedUrl(std::wstring_view url, UrlPrefixes prefixes);

}  // namespace velmo::win
