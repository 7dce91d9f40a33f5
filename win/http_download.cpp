#include "win/http_download.h"

#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "win/handles.h"
#include "win/pending_file.h"

namespace velmo::win {
namespace {

constexpr int kMaxRedirects = 3;

using Clock = std::chrono::steady_clock;

inline void CloseInternetHandle(HINTERNET handle) { WinHttpCloseHandle(handle); }

// A WinHTTP session, connection or request, closed when this goes.
using InternetHandle = UniqueHandle<HINTERNET, CloseInternetHandle>;

// Takes the bytes as they arrive; false stops the download as failed.
using BodySink = std::function<bool(std::string_view)>;

// What WinHTTP's callback tells of one request. WinHTTP holds it until the
// request's handle has closed: a download that runs out of time closes the
// handle and returns at once, while WinHTTP may still finish the step it was
// in (Wine does), reading into this buffer.
struct RequestEvents {
    ScopedHandle step_ended{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
    // The callback status that ended the step, and the bytes available or read.
    DWORD status = 0;
    DWORD bytes = 0;
    std::vector<char> buffer = std::vector<char>(64 * 1024);
    std::shared_ptr<RequestEvents> held_by_winhttp;
};

void CALLBACK OnRequestEvent(HINTERNET, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
    auto* events = reinterpret_cast<RequestEvents*>(context);
    if (events == nullptr) {
        return;
    }
    switch (status) {
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: {
        // WinHTTP's last word on the request; `events` may go with it.
        const auto last = std::move(events->held_by_winhttp);
        return;
    }
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE: events->bytes = *static_cast<const DWORD*>(information); break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: events->bytes = length; break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: break;
    default: return;
    }
    events->status = status;
    SetEvent(events->step_ended.Get());
}

InternetHandle OpenSession(bool secure) {
    constexpr wchar_t kAgent[] = L"VelmoAnalyzer";
    if (!secure) {
        return InternetHandle(WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_NO_PROXY, WINHTTP_NO_PROXY_NAME,
                                          WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    }
    // The system's own proxy choice where it has one (Windows 8.1 on), else the
    // configured default.
    InternetHandle session(WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY, WINHTTP_NO_PROXY_NAME,
                                       WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    if (!session) {
        session = InternetHandle(WinHttpOpen(kAgent, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                             WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC));
    }
    return session;
}

int Milliseconds(std::chrono::milliseconds limit) {
    return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(limit.count(), 1, INT_MAX));
}

// One GET whose every step is waited for no longer than the whole download's
// deadline leaves; at the deadline the request's handle is closed, whatever
// WinHTTP is doing.
class Request {
public:
    Request(const AllowedUrl& url, const DownloadLimits& limits, Clock::time_point deadline)
        : deadline_(deadline), session_(OpenSession(url.secure)) {
        if (session_) {
            connection_ = InternetHandle(WinHttpConnect(session_.Get(), url.host.c_str(), url.port, 0));
        }
        if (connection_) {
            request_ = InternetHandle(WinHttpOpenRequest(connection_.Get(), L"GET", url.path.c_str(), nullptr,
                                                         WINHTTP_NO_REFERER, WINHTTP_DEFAULT_ACCEPT_TYPES,
                                                         url.secure ? WINHTTP_FLAG_SECURE : 0));
        }
        auto context = reinterpret_cast<DWORD_PTR>(events_.get());
        if (!request_ || !events_->step_ended ||
            WinHttpSetStatusCallback(request_.Get(), OnRequestEvent,
                                     WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
                                     0) == WINHTTP_INVALID_STATUS_CALLBACK ||
            !WinHttpSetOption(request_.Get(), WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof(context))) {
            return;
        }
        events_->held_by_winhttp = events_;
        // Redirects are followed by the download, each checked against the sources.
        DWORD never = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        // Wine does not take the wait for the answer's headers from the receive limit.
        DWORD headers = static_cast<DWORD>(Milliseconds(limits.receive));
        ready_ = WinHttpSetOption(request_.Get(), WINHTTP_OPTION_REDIRECT_POLICY, &never, sizeof(never)) &&
                 WinHttpSetTimeouts(request_.Get(), Milliseconds(limits.connect), Milliseconds(limits.connect),
                                    Milliseconds(limits.receive), Milliseconds(limits.receive)) &&
                 WinHttpSetOption(request_.Get(), WINHTTP_OPTION_RECEIVE_RESPONSE_TIMEOUT, &headers, sizeof(headers));
    }

    Request(const Request&) = delete;
    Request& operator=(const Request&) = delete;

    // Sends the request and waits for the answer's headers.
    bool Send() {
        return ready_ &&
               WinHttpSendRequest(request_.Get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0) &&
               Await(WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE) && WinHttpReceiveResponse(request_.Get(), nullptr) &&
               Await(WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE);
    }

    DWORD Status() const {
        DWORD status = 0;
        DWORD size = sizeof(status);
        if (!WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                                 WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX)) {
            return 0;
        }
        return status;
    }

    std::wstring Location() const {
        DWORD size = 0;
        WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX,
                            WINHTTP_NO_OUTPUT_BUFFER, &size, WINHTTP_NO_HEADER_INDEX);
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return {};
        }
        std::wstring location(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(location.size() * sizeof(wchar_t));
        if (!WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_LOCATION, WINHTTP_HEADER_NAME_BY_INDEX, location.data(),
                                 &size, WINHTTP_NO_HEADER_INDEX)) {
            return {};
        }
        location.resize(size / sizeof(wchar_t));
        return location;
    }

    // Hands the body to `sink` as it comes.
    bool ReadBody(std::uint64_t max_bytes, const BodySink& sink) {
        const auto announced = AnnouncedLength();
        if (announced && *announced > max_bytes) {
            return false;
        }
        std::uint64_t received = 0;
        for (;;) {
            if (!WinHttpQueryDataAvailable(request_.Get(), nullptr) || !Await(WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE)) {
                return false;
            }
            const DWORD available = events_->bytes;
            if (available == 0) {
                break;
            }
            const auto wanted = static_cast<DWORD>(std::min<std::size_t>(available, events_->buffer.size()));
            if (!WinHttpReadData(request_.Get(), events_->buffer.data(), wanted, nullptr) ||
                !Await(WINHTTP_CALLBACK_STATUS_READ_COMPLETE) || events_->bytes == 0) {
                return false;
            }
            received += events_->bytes;
            if (received > max_bytes || !sink(std::string_view(events_->buffer.data(), events_->bytes))) {
                return false;
            }
        }
        return !announced || received == *announced;
    }

private:
    // Waits for the step just started to end in `status`.
    bool Await(DWORD status) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline_ - Clock::now());
        return left.count() > 0 &&
               WaitForSingleObject(events_->step_ended.Get(), static_cast<DWORD>(Milliseconds(left))) ==
                   WAIT_OBJECT_0 &&
               events_->status == status;
    }

    // The announced body size: nullopt when none is announced, the largest
    // value when the header is not a number (as the number flag would cut it
    // to 32 bits).
    std::optional<std::uint64_t> AnnouncedLength() const {
        wchar_t text[32] = {};
        DWORD size = sizeof(text);
        if (!WinHttpQueryHeaders(request_.Get(), WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text,
                                 &size, WINHTTP_NO_HEADER_INDEX)) {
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

    Clock::time_point deadline_;
    std::shared_ptr<RequestEvents> events_ = std::make_shared<RequestEvents>();
    bool ready_ = false;
    // Closed before `events_` lets go, the request first.
    InternetHandle session_;
    InternetHandle connection_;
    InternetHandle request_;
};

bool IsRedirect(DWORD status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Where a redirect's Location leads from `from`, whose parts it may leave out.
std::wstring RedirectTarget(const AllowedUrl& from, std::wstring_view location) {
    if (location.starts_with(L"//")) {
        return (from.secure ? L"https:" : L"http:") + std::wstring(location);
    }
    if (location.starts_with(L"/")) {
        return from.origin + std::wstring(location);
    }
    const auto colon = location.find(L':');
    if (colon != std::wstring_view::npos && colon < location.find_first_of(L"/?#")) {
        return std::wstring(location);
    }
    const std::wstring_view path = std::wstring_view(from.path).substr(0, from.path.find(L'?'));
    return from.origin + std::wstring(path.substr(0, path.rfind(L'/') + 1)) + std::wstring(location);
}

bool Download(std::wstring_view url, UrlPrefixes sources, const DownloadLimits& limits, const BodySink& sink) {
    const Clock::time_point deadline = Clock::now() + limits.whole;
    std::wstring next(url);
    for (int redirects = 0;; ++redirects) {
        const auto target = CrackAllowedUrl(next, sources);
        if (!target) {
            return false;
        }
        Request request(*target, limits, deadline);
        if (!request.Send()) {
            return false;
        }
        const DWORD status = request.Status();
        if (!IsRedirect(status)) {
            return status == 200 && request.ReadBody(limits.max_bytes, sink);
        }
        const std::wstring location = request.Location();
        if (redirects == kMaxRedirects || location.empty()) {
            return false;
        }
        next = RedirectTarget(*target, location);
    }
}

}  // namespace

std::optional<std::string> DownloadText(std::wstring_view url, UrlPrefixes sources, const DownloadLimits& limits) {
    std::string text;
    const bool done = Download(url, sources, limits, [&text](std::string_view bytes) {
        text.append(bytes);
        return true;
    });
    return done ? std::optional(std::move(text)) : std::nullopt;
}

bool DownloadToFile(std::wstring_view url, UrlPrefixes sources, const std::filesystem::path& file,
                    const DownloadLimits& limits) {
    PendingFile out(file);
    return Download(url, sources, limits, [&out](std::string_view bytes) { return out.Write(bytes); }) && out.Keep();
}

}  // namespace velmo::win
