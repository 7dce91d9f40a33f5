#include "win/allowed_url.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>

namespace velmo::win {
namespace {

// Only ASCII letters: a host in another script is compared as it is written.
std::wstring AsciiLower(std::wstring_view text) {
    std::wstring lower(text);
    for (wchar_t& c : lower) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
    return lower;
}

// Four decimal parts, the first 127. Other spellings of an address are
// refused rather than interpreted.
bool IsLoopbackIpv4(std::wstring_view host) {
    std::size_t at = 0;
    for (int part = 0; part < 4; ++part) {
        if (part > 0) {
            if (at == host.size() || host[at] != L'.') {
                return false;
            }
            ++at;
        }
        unsigned value = 0;
        std::size_t digits = 0;
        for (; at < host.size() && digits < 3 && host[at] >= L'0' && host[at] <= L'9'; ++at, ++digits) {
            value = value * 10 + static_cast<unsigned>(host[at] - L'0');
        }
        if (digits == 0 || value > 255 || (part == 0 && value != 127)) {
            return false;
        }
    }
    return at == host.size();
}

bool IsLoopbackHost(std::wstring_view host) {
    const std::wstring lower = AsciiLower(host);
    return lower == L"localhost" || lower == L"[::1]" || lower == L"::1" || IsLoopbackIpv4(host);
}

struct CrackedUrl {
    AllowedUrl url;
    // The path alone, without the query.
    std::wstring bare_path;
    bool has_query;
};

// What WinHTTP finds in `url`: nothing unless it is http or https with a
// host right after "scheme://", so with no user info in between.
std::optional<CrackedUrl> Crack(std::wstring_view url) {
    const std::wstring text(url);
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUserNameLength = parts.dwPasswordLength =
        parts.dwUrlPathLength = parts.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (text.empty() || !WinHttpCrackUrl(text.c_str(), static_cast<DWORD>(text.size()), 0, &parts) ||
        (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) ||
        parts.lpszHostName == nullptr || parts.dwHostNameLength == 0) {
        return std::nullopt;
    }
    const auto host_at = static_cast<std::size_t>(parts.lpszHostName - text.c_str());
    if (host_at != parts.dwSchemeLength + 3 || parts.dwUserNameLength > 0 || parts.dwPasswordLength > 0) {
        return std::nullopt;
    }
    CrackedUrl cracked{
        {parts.nScheme == INTERNET_SCHEME_HTTPS, std::wstring(parts.lpszHostName, parts.dwHostNameLength), parts.nPort,
         L"", text.substr(0, std::min(text.find_first_of(L"/?#", host_at), text.size()))},
        std::wstring(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength),
        parts.dwExtraInfoLength > 0};
    if (cracked.bare_path.empty()) {
        cracked.bare_path = L"/";
    }
    cracked.url.path =
        cracked.bare_path + std::wstring(parts.lpszExtraInfo ? parts.lpszExtraInfo : L"", parts.dwExtraInfoLength);
    return cracked;
}

// A path that a server could take to leave the folder it names.
bool MayClimb(std::wstring_view path) {
    std::wstring lower = AsciiLower(path);
    if (lower.find(L"%2f") != std::wstring::npos || lower.find(L"%5c") != std::wstring::npos ||
        lower.find(L'\\') != std::wstring::npos) {
        return true;
    }
    for (std::size_t dot; (dot = lower.find(L"%2e")) != std::wstring::npos;) {
        lower.replace(dot, 3, L".");
    }
    lower += L'/';
    return lower.find(L"/../") != std::wstring::npos;
}

// A fragment, or a second "?", which WinHTTP leaves in the query it takes
// apart, where the climb check does not look and a server may take it for a
// path.
bool HasMoreThanAQuery(std::wstring_view path_and_query) {
    return path_and_query.find(L'#') != std::wstring_view::npos ||
           std::count(path_and_query.begin(), path_and_query.end(), L'?') > 1;
}

bool LiesUnder(const CrackedUrl& url, std::wstring_view prefix_text) {
    const auto prefix = Crack(prefix_text);
    return prefix && !prefix->has_query && (prefix->url.secure || IsLoopbackHost(prefix->url.host)) &&
           url.url.secure == prefix->url.secure && AsciiLower(url.url.host) == AsciiLower(prefix->url.host) &&
           url.url.port == prefix->url.port && url.bare_path.starts_with(prefix->bare_path);
}

}  // namespace

std::optional<AllowedUrl> CrackAllowedUrl(std::wstring_view url, UrlPrefixes prefixes) {
    auto cracked = Crack(url);
    if (!cracked || MayClimb(cracked->bare_path) || HasMoreThanAQuery(cracked->url.path) ||
        std::none_of(prefixes.begin(), prefixes.end(),
                     [&](const std::wstring& prefix) { return LiesUnder(*cracked, prefix); })) {
        return std::nullopt;
    }
    return std::move(cracked->url);
}

}  // namespace velmo::win
