/*
 * Turns commands on a driver path into HTTP requests and the replies into JSON values. Get, Delete
 * and Post go through Download or Upload, which join the command to the resource's URL, call the
 * transport and hand the response to ProcessResponse. There the reply's envelope is judged by the
 * chosen rules, and the virtual ExtractValue picks the part the caller receives. A child resource
 * shares its parent's transport and holds the parent, so an owning parent's DELETE goes out only
 * after its children are gone.
 */
#include "webdriver/detail/resource.h"

#include <cmath>
#include <limits>
#include <utility>

#include "webdriver/detail/checks.h"
#include "webdriver/detail/standard_errors.h"
#include "webdriver/detail/status_text.h"

namespace webdriver::detail {

namespace {

// Out-of-range numbers are clamped rather than wrapped, so that no non-zero
// status can turn into the success code 0.
std::int32_t ToStatusCode(double number) {
    constexpr double kMin = std::numeric_limits<std::int32_t>::min();
    constexpr double kMax = std::numeric_limits<std::int32_t>::max();
    // The range is tested before the cast, because converting a double that does not fit the
    // integer type is undefined. A status of 4294967296, which would wrap to 0 in 32 bits, comes
    // out as 2147483647.
    if (number <= kMin) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (number >= kMax) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(std::trunc(number));
}

// 500 is left out on purpose: the wire protocol reports a failed command with it, and the body
// then holds the details.
bool IsInvalidRequestCode(std::int32_t http_code) { return (http_code >= 400 && http_code <= 499) || http_code == 501; }

// The driver's refusal of a command, in the wire protocol's status code.
[[noreturn]] void FailCommand(const picojson::object& failure, std::int32_t status_code) {
    const auto message = failure.find("message");
    // Both dialects' failures pass through here, so a refusal without a text message is raised as
    // a malformed reply and its status code is not reported.
    WEBDRIVER_CHECK(message != failure.end(), "Server response has no member \"value.message\"");
    WEBDRIVER_CHECK(message->second.is<std::string>(), "\"value.message\" is not a string");
    const std::string& text = message->second.get<std::string>();
    FailCommandCheck("Server failed to execute command (message: " + text + ", status: " + StatusText(status_code) +
                         ", status_code: " + std::to_string(status_code) + ")",
                     __LINE__, __FILE__, status_code, text);
}

// Unlike FailCommand, this accepts a value of any shape and gives an empty text when there is no
// message, so the non-zero status is still what gets reported.
std::string MessageIn(const picojson::value& failure) {
    if (!failure.is<picojson::object>() || !failure.get("message").is<std::string>()) {
        return std::string();
    }
    return failure.get("message").get<std::string>();
}

picojson::object JudgeWireReply(const HttpResponse& response) {
    // Tested before parsing, so that a 404 with a plain-text body is reported as an invalid
    // request and not as a JSON error.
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

    // HTTP 500 is a failure whatever the status says, even 0, so it is handled before the status
    // is looked at.
    if (response.http_code == 500) {
        WEBDRIVER_CHECK(value->second.is<picojson::object>(),
                        "Server returned HTTP code 500 and \"response.value\" is not an object");
        FailCommand(value->second.get<picojson::object>(), status_code);
    }

    if (status_code != 0) {
        FailCommandCheck("Non-zero response status code", __LINE__, __FILE__, status_code, MessageIn(value->second));
    }
    // Comes after the status test, so that a reply with, say, HTTP code 302 and status 7 is
    // reported as status 7.
    WEBDRIVER_CHECK(response.http_code == 200, "Unsupported HTTP code");
    // The reply is a reference into the local parsed value; without the move the whole object
    // would be copied.
    return std::move(reply);
}

// The standard's failed command: an HTTP code that is no success and an
// error code under "value".
bool IsStandardError(std::int32_t http_code, const picojson::value& parsed) {
    // The object test must come before get, which picojson allows on objects only. A missing
    // member then reads as null and fails the type tests below.
    if (http_code == 200 || !parsed.is<picojson::object>()) {
        return false;
    }
    const picojson::value& value = parsed.get("value");
    return value.is<picojson::object>() && value.get("error").is<std::string>();
}

// The standard's replies carry no status: a failed command is an HTTP code
// and an error code, which becomes the wire protocol's status, so that the
// failure texts stay the wire protocol's.
picojson::object JudgeStandardReply(const HttpResponse& response) {
    picojson::value parsed;
    const std::string error = picojson::parse(parsed, response.body);
    // Looked at before the HTTP code, because the standard sends failed commands with codes such
    // as 404. A 404 whose value.error is "no such element" is raised as status 7 instead of as an
    // invalid request.
    if (error.empty() && IsStandardError(response.http_code, parsed)) {
        const picojson::object& failure = parsed.get("value").get<picojson::object>();
        FailCommand(failure, StandardErrorStatus(failure.at("error").get<std::string>()));
    }

    WEBDRIVER_CHECK(!IsInvalidRequestCode(response.http_code), "HTTP code indicates that request is invalid");
    // The parse error is kept until here so that a 4xx reply with an unreadable body is reported
    // by its HTTP code.
    WEBDRIVER_CHECK(error.empty(), "JSON parser error (" + error + ")");
    WEBDRIVER_CHECK(parsed.is<picojson::object>(), "Server response is not an object");
    picojson::object& reply = parsed.get<picojson::object>();
    // Only the member's presence counts: a command without a result answers with a null value,
    // which passes.
    WEBDRIVER_CHECK(reply.contains("value"), "Server response has no member \"value\"");
    WEBDRIVER_CHECK(response.http_code == 200, "Unsupported HTTP code");
    return std::move(reply);
}

// Only the standard's two shapes of an answer to a new session, a session
// or a refusal, are taken without a status; anything else is the wire
// protocol's, judged as such.
picojson::object JudgeEitherDialectReply(const HttpResponse& response) {
    picojson::value parsed;
    // A "status" member, whatever it holds, sends the reply to the wire protocol's rules, as does
    // a body that does not parse; JudgeWireReply parses again and raises the fitting error.
    if (picojson::parse(parsed, response.body).empty() && parsed.is<picojson::object>() && !parsed.contains("status")) {
        const bool session = response.http_code == 200 && parsed.contains("value");
        if (session || IsStandardError(response.http_code, parsed)) {
            return std::move(parsed.get<picojson::object>());
        }
    }
    return JudgeWireReply(response);
}

picojson::object JudgeReply(const HttpResponse& response, ReplyRules rules) {
    switch (rules) {
    case ReplyRules::Standard: return JudgeStandardReply(response);
    case ReplyRules::EitherDialect: return JudgeEitherDialectReply(response);
    case ReplyRules::WireProtocol: break;
    }
    return JudgeWireReply(response);
}

}  // namespace

// DeleteResource relies on the empty tail giving the base unchanged, without a trailing slash.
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
    // Skips one leading slash of the tail, since the URL already ends in one: "a/" and "/b" give
    // "a/b".
    url.append(tail, tail.front() == '/' ? 1 : 0);
    return url;
}

Resource::Resource(Shared<IHttpClient> transport, Shared<Resource> parent, std::string url, Ownership ownership,
                   Dialect dialect)
    : transport_(std::move(transport)),
      parent_(std::move(parent)),
      url_(std::move(url)),
      ownership_(ownership),
      dialect_(dialect) {}

// The members are still alive while this body runs, so the transport can be used and the parent is
// released only afterwards. Virtual calls made from here reach Resource's own versions, not a
// derived class's.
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
    return Upload(command, value, Rules());
}

std::string Resource::GetValue(const std::string& command) {
    return WithContext(
        "webdriver::detail::Resource::GetValue", [&] { return "command: " + command; },
        [&] { return Get(command).to_str(); });
}

// Moves the value out, so the reply must not be read for it afterwards. Replies that passed
// JudgeReply have the member; the null covers other callers.
picojson::value Resource::ExtractValue(picojson::object& reply) const {
    const auto value = reply.find("value");
    return value == reply.end() ? picojson::value() : std::move(value->second);
}

void Resource::DeleteResource() { Delete(std::string()); }

// EitherDialect is never chosen here; it has to be passed to Upload explicitly.
ReplyRules Resource::Rules() const {
    return dialect_ == Dialect::Standard ? ReplyRules::Standard : ReplyRules::WireProtocol;
}

picojson::value Resource::Download(const std::string& command, TransportOperation operation, const char* method) {
    // The pointer to member picks the transport call, while the method name serves only the
    // context text.
    return WithContext(
        "webdriver::detail::Resource::Download",
        [&] { return std::string("request: ") + method + ", command: " + command + ", resource: " + url_; },
        [&] { return ProcessResponse(((*transport_).*operation)(JoinUrl(url_, command)), Rules()); });
}

picojson::value Resource::Upload(const std::string& command, const picojson::value& value, ReplyRules rules) {
    const char* const no_value = dialect_ == Dialect::Standard ? "{}" : "";
    // Built outside the callables because both the context text and the request use it, and it
    // outlives the Post call that takes it.
    const std::string body = value.is<picojson::null>() ? std::string(no_value) : value.serialize();
    return WithContext(
        "webdriver::detail::Resource::Upload",
        [&] { return "request: POST, command: " + command + ", resource: " + url_ + ", data: " + body; },
        [&] { return ProcessResponse(transport_->Post(JoinUrl(url_, command), body), rules); });
}

picojson::value Resource::ProcessResponse(const HttpResponse& response, ReplyRules rules) const {
    return WithContext(
        "webdriver::detail::Resource::ProcessResponse",
        [&] { return "HTTP code: " + std::to_string(response.http_code) + ", body: " + response.body; },
        [&] {
            // Not const, because ExtractValue moves its result out of the reply.
            picojson::object reply = JudgeReply(response, rules);
            return ExtractValue(reply);
        });
}

// Observer keeps the destructor from sending a DELETE to the driver's root. The dialect stays at
// its default, the wire protocol, which is why RequestSession takes its rules as an argument.
RootResource::RootResource(Shared<IHttpClient> transport, std::string url)
    : Resource(std::move(transport), Shared<Resource>(), std::move(url), Ownership::Observer) {}

picojson::value RootResource::RequestSession(const picojson::value& request, ReplyRules rules) {
    return Upload("session", request, rules);
}

picojson::value RootResource::ExtractValue(picojson::object& reply) const { return picojson::value(std::move(reply)); }

Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership) {
    // Below a RootResource this gives the wire protocol, so a session in the standard's dialect
    // needs the overload that names it.
    return MakeChildResource(parent, name, id, ownership, parent->GetDialect());
}

Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership, Dialect dialect) {
    // With the parent at "root/session/1", name "element" and id "7" give
    // "root/session/1/element/7".
    return MakeShared<Resource>(parent->GetTransport(), parent, JoinUrl(parent->GetUrl(), name + "/" + id), ownership,
                                dialect);
}

}  // namespace webdriver::detail
