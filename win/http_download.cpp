#include "win/http_download.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <cwctype>
#include <functional>
#include <limits>
#include <vector>

#include "win/handles.h"
#include "win/pending_file.h"

namespace velmo::win {
namespace {

inline void CloseInternetHandle(HINTERNET handle) { WinHttpCloseHandle(handle); }

// A WinHTTP session, connection or request, closed when this goes.
using InternetHandle = UniqueHandle<HINTERNET, CloseInternetHandle>;

// Takes the bytes as they arrive; false stops the download as failed.
using BodySink = std::function<bool(std::string_view)>;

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
    std::wstring lower(host);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    return lower == L"localhost" || lower == L"[::1]" || lower == L"::1" || IsLoopbackIpv4(host);
}

struct Target {
    bool secure;
    std::wstring host;
    INTERNET_PORT port;
    std::wstring path;
};

// The parts of `url` when its scheme and host may be fetched from.
std::optional<Target> AllowedTarget(std::wstring_view url) {
    URL_COMPONENTS parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = parts.dwHostNameLength = parts.dwUrlPathLength = parts.dwExtraInfoLength =
        static_cast<DWORD>(-1);
    if (url.empty() || !WinHttpCrackUrl(url.data(), static_cast<DWORD>(url.size()), 0, &parts)) {
        return std::nullopt;
    }
    Target target{parts.nScheme == INTERNET_SCHEME_HTTPS, std::wstring(parts.lpszHostName, parts.dwHostNameLength),
                  parts.nPort,
                  std::wstring(parts.lpszUrlPath, parts.dwUrlPathLength) +
                      std::wstring(parts.lpszExtraInfo, parts.dwExtraInfoLength)};
    if (target.host.empty() || (!target.secure && !IsLoopbackHost(target.host))) {
        return std::nullopt;
    }
    if (target.path.empty()) {
        target.path = L"/";
    }
    return target;
}

InternetHandle OpenSession(bool secure) {
    constexpr wchar_t kAgent[] = L"VelmoAnalyzer";
    if (!secure) {
        return InternetHandle(
            WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    // The system's own proxy choice where it has one (Windows 8.1 on), else the
    // configured default.
    InternetHandle session(
        WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    if (!session) {
        session = InternetHandle(
            WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0));
    }
    return session;
}

// WinHTTP's limits apply to one wait each; the whole download is held to its
// own limit by cutting each wait to what is left of it.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds whole) : end_(std::chrono::steady_clock::now() + whole) {}

    // In milliseconds, at least 1 (0 would mean no limit); nullopt once passed.
    std::optional<int> Cut(std::chrono::milliseconds limit) const {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        const auto wait = std::min({limit, left, std::chrono::milliseconds(INT_MAX)});
        return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 1));
    }

private:
    std::chrono::steady_clock::time_point end_;
};

bool SetTimeouts(HINTERNET request, const DownloadLimits& limits, const Deadline& deadline) {
    const auto connect = deadline.Cut(limits.connect);
    const auto receive = deadline.Cut(limits.receive);
    if (!connect || !receive) {
        return false;
    }
    // The wait for the answer's headers has a limit of its own, which Wine
    // does not take from the receive limit.
    DWORD headers = static_cast<DWORD>(*receive);
    return WinHttpSetTimeouts(request, *connect, *connect, *receive, *receive) &&
           WinHttpSetOption(request, WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headers, sizeof(headers));
}

DWORD StatusCode(HINTERNET request) {
    DWORD status = 0;
    DWORD size = sizeof(status);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
        return 0;
    }
    return status;
}

// The announced body size: nullopt when none is announced, the largest value
// when the header is not a number (as the number flag would cut it to 32 bits).
std::optional<std::uint64_t> AnnouncedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof(text);
    if (!WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                             WINHTTP_NO_HEADER_INDEX)) {
        return GetLastError() == ERROR_WINHTTP_HEADER_NOT_FOUND
                   ? std::nullopt
                   : std::optional(std::numeric_limits<std::uint64_t>::max());
    }
    std::uint64_t length = 0;
    const std::wstring_view digits(text, size / sizeof(wchar_t));
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9' || length > (std::numeric_limits<std::uint64_t>::max() - 9) / 10) {
            return std::numeric_limits<std::uint64_t>::max();
        }
        length = length * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return digits.empty() ? std::numeric_limits<std::uint64_t>::max() : length;
}

bool Download(std::wstring_view url, const DownloadLimits& limits, const BodySink& sink) {
    const Deadline deadline(limits.whole);
    const auto target = AllowedTarget(url);
    if (!target) {
        return false;
    }
    const InternetHandle session = OpenSession(target->secure);
    if (!session) {
        return false;
    }
    const InternetHandle connection(WinHttpConnect(session.Get(), target->host.c_str(), target->port, 0));
    if (!connection) {
        return false;
    }
    const InternetHandle request(WinHttpOpenRequest(connection.Get(), L"GET", target->path.c_str(), nullptr,
                                                    WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                    target->secure ? WINHTTP_FLAG_SECURE : 0));
    if (!request) {
        return false;
    }
    DWORD redirects =
        target->secure ? WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP : WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    if (!WinHttpSetOption(request.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &redirects, sizeof(redirects)) ||
        !SetTimeouts(request.Get(), limits, deadline) ||
        !WinHttpSendRequest(request.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) ||
        !SetTimeouts(request.Get(), limits, deadline) || !WinHttpReceiveResponse(request.Get(), nullptr) ||
        StatusCode(request.Get()) != 200) {
        return false;
    }
    const auto announced = AnnouncedLength(request.Get());
    if (announced && *announced > limits.max_bytes) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    std::uint64_t received = 0;
    for (;;) {
        // Waits for some data, then reads only what is there, so that a
        // trickle cannot keep one read filling its buffer past the deadline.
        DWORD available = 0;
        if (!SetTimeouts(request.Get(), limits, deadline) || !WinHttpQueryDataAvailable(request.Get(), &available)) {
            return false;
        }
        if (available == 0) {
            break;
        }
        DWORD read = 0;
        const auto wanted = static_cast<DWORD>(std::min<std::size_t>(available, buffer.size()));
        if (!WinHttpReadData(request.Get(), buffer.data(), wanted, &read) || read == 0) {
            return false;
        }
        received += read;
        if (received > limits.max_bytes || !sink(std::string_view(buffer.data(), read))) {
            return false;
        }
    }
    return !announced || received == *announced;
}

}  // namespace

std::optional<std::string> DownloadText(std::wstring_view url, const DownloadLimits& limits) {
    std::string text;
    const bool done = Download(url, limits, [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    return done ? std::optional(std::move(text)) : std::nullopt;
}

bool DownloadToFile(std::wstring_view url, const std::filesystem::path& file, const DownloadLimits& limits) {
    PendingFile out(file);
    return Download(url, limits, [&out](std::string_view bytes) { return out.Write(bytes); }) && out.Keep();
}

}  // namespace velmo::win
