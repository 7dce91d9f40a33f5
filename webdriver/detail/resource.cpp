#include "webdriver/detail/resource.h"

#include <cmath>
#include <limits>
#include <utility>

#include "webdriver/detail/checks.h"
#include "webdriver/detail/status_text.h"

namespace webdriver::detail {

namespace {

// Out-of-range numbers are clamped rather than wrapped, so that no non-zero
// status can turn into the success code 0.
std::int32_t ToStatusCode(double number) {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    if (number <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (number >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(std::trunc(number));
}

bool IsInvalidRequestCode(std::int32_t http_code) { return (http_code >= 400 && http_code <= 499) || http_code == 501; }

}  // namespace

std::string JoinUrl(const std::string& base, const std::string& tail) {
    if (tail.empty()) {
        return base;
    }
    if (base.empty()) {
        return tail;
    }
    std::string url = base;
    if (url.back() != '/') {
        url += '/';
    }
    url.append(tail, tail.front() == '/' ? 1 : 0);
    return url;
}

Resource::Resource(Shared<IHttpClient> transport, Shared<Resource> parent, std::string url, Ownership ownership)
    : transport_(std::move(transport)), parent_(std::move(parent)), url_(std::move(url)), ownership_(ownership) {}

Resource::~Resource() {
    if (ownership_ != Ownership::Owner) {
        return;
    }
    try {
        DeleteResource();
    } catch (const std::exception&) {
    }
}

picojson::value Resource::Get(const std::string& command) { return Download(command, &IHttpClient::Get, "GET"); }

picojson::value Resource::Delete(const std::string& command) {
    return Download(command, &IHttpClient::Delete, "DELETE");
}

picojson::value Resource::Post(const std::string& command, const picojson::value& value) {
    return Upload(command, value);
}

std::string Resource::GetValue(const std::string& command) {
    return WithContext(
        "webdriver::detail::Resource::GetValue", [&] { return "command: " + command; },
        [&] { return Get(command).to_str(); });
}

picojson::value Resource::ExtractValue(picojson::object& reply) const {
    const auto value = reply.find("value");
    return value == reply.end() ? picojson::value() : std::move(value->second);
}

void Resource::DeleteResource() { Delete(std::string()); }

picojson::value Resource::Download(const std::string& command, TransportOperation operation, const char* method) {
    return WithContext(
        "webdriver::detail::Resource::Download",
        [&] { return std::string("request: ") + method + ", command: " + command + ", resource: " + url_; },
        [&] { return ProcessResponse(((*transport_).*operation)(JoinUrl(url_, command))); });
}

picojson::value Resource::Upload(const std::string& command, const picojson::value& value) {
    const std::string body = value.is<picojson::null>() ? std::string() : value.serialize();
    return WithContext(
        "webdriver::detail::Resource::Upload",
        [&] { return "request: POST, command: " + command + ", resource: " + url_ + ", data: " + body; },
        [&] { return ProcessResponse(transport_->Post(JoinUrl(url_, command), body)); });
}

picojson::value Resource::ProcessResponse(const HttpResponse& response) const {
    return WithContext(
        "webdriver::detail::Resource::ProcessResponse",
        [&] { return "HTTP code: " + std::to_string(response.http_code) + ", body: " + response.body; },
        [&] {
            WEBDRIVER_CHECK(!IsInvalidRequestCode(response.http_code), "HTTP code indicates that request is invalid");

            picojson::value parsed;
            const std::string error = picojson::parse(parsed, response.body);
            WEBDRIVER_CHECK(error.empty(), "JSON parser error (" + error + ")");
            WEBDRIVER_CHECK(parsed.is<picojson::object>(), "Server response is not an object");
            picojson::object& reply = parsed.get<picojson::object>();

            const auto status = reply.find("status");
            WEBDRIVER_CHECK(status != reply.end(), "Server response has no member \"status\"");
            WEBDRIVER_CHECK(status->second.is<double>(), "Response status code is not a number");
            const std::int32_t status_code = ToStatusCode(status->second.get<double>());

            const auto value = reply.find("value");
            WEBDRIVER_CHECK(value != reply.end(), "Server response has no member \"value\"");

            if (response.http_code == 500) {
                WEBDRIVER_CHECK(value->second.is<picojson::object>(),
                                "Server returned HTTP code 500 and \"response.value\" is not an object");
                const picojson::object& failure = value->second.get<picojson::object>();
                const auto message = failure.find("message");
                WEBDRIVER_CHECK(message != failure.end(), "Server response has no member \"value.message\"");
                WEBDRIVER_CHECK(message->second.is<std::string>(), "\"value.message\" is not a string");
                FailCheck("Server failed to execute command (message: " + message->second.get<std::string>() +
                              ", status: " + StatusText(status_code) + ", status_code: " + std::to_string(status_code) +
                              ")",
                          __LINE__, __FILE__);
            }

            WEBDRIVER_CHECK(status_code == 0, "Non-zero response status code");
            WEBDRIVER_CHECK(response.http_code == 200, "Unsupported HTTP code");
            return ExtractValue(reply);
        });
}

RootResource::RootResource(Shared<IHttpClient> transport, std::string url)
    : Resource(std::move(transport), Shared<Resource>(), std::move(url), Ownership::Observer) {}

picojson::value RootResource::ExtractValue(picojson::object& reply) const { return picojson::value(std::move(reply)); }

Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership) {
    return MakeShared<Resource>(parent->GetTransport(), parent, JoinUrl(parent->GetUrl(), name + "/" + id), ownership);
}

}  // namespace webdriver::detail
