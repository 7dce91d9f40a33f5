// The judging of the driver's replies, given any HTTP code and body (input:
// the code in decimal on the first line, the body after it). In the wire
// protocol a reply is either accepted, and then it was an HTTP 200 envelope
// with status 0 whose value is what comes back, or refused with one of the
// fixed messages, followed by the check's place and the contexts of every
// layer it passed. In the standard's dialect an accepted reply is an HTTP 200
// object with a value, and a refusal in the standard's shape is the driver's
// failed command with its error code's wire status. The first new-session
// reply is taken in either dialect's shape and otherwise judged by the wire
// protocol.

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include <picojson.h>

#include "fuzz/fuzz_check.h"
#include "webdriver/detail/resource.h"
#include "webdriver/detail/standard_errors.h"
#include "webdriver/detail/status_text.h"
#include "webdriver/exception.h"

namespace {

using webdriver::Dialect;
using webdriver::detail::HttpResponse;
using webdriver::detail::IHttpClient;
using webdriver::detail::Ownership;
using webdriver::detail::ReplyRules;
using webdriver::detail::Resource;
using webdriver::detail::RootResource;
using webdriver::detail::Shared;
using webdriver::detail::SharedObjectBase;

class CannedReply : public IHttpClient, public SharedObjectBase {
public:
    explicit CannedReply(HttpResponse reply) : reply_(std::move(reply)) {}
    HttpResponse Get(const std::string&) override { return reply_; }
    HttpResponse Delete(const std::string&) override { return reply_; }
    HttpResponse Post(const std::string&, const std::string&) override { return reply_; }

private:
    HttpResponse reply_;
};

constexpr std::string_view kFixedMessages[] = {
    "HTTP code indicates that request is invalid",
    "Server response is not an object",
    "Server response has no member \"status\"",
    "Response status code is not a number",
    "Server response has no member \"value\"",
    "Server returned HTTP code 500 and \"response.value\" is not an object",
    "Server response has no member \"value.message\"",
    "\"value.message\" is not a string",
    "Non-zero response status code",
    "Unsupported HTTP code",
};
constexpr std::string_view kInvalidRequest = kFixedMessages[0];
constexpr std::string_view kNotAnObject = kFixedMessages[1];
constexpr std::string_view kNoValue = kFixedMessages[4];
constexpr std::string_view kNoMessage = kFixedMessages[6];
constexpr std::string_view kMessageNotText = kFixedMessages[7];
constexpr std::string_view kUnsupportedCode = kFixedMessages[9];
constexpr std::string_view kParserError = "JSON parser error (";
constexpr std::string_view kCommandFailed = "Server failed to execute command (message: ";
constexpr std::string_view kCheckPlace = " at line ";
constexpr std::string_view kCheckFile = ", file webdriver/detail/resource.cpp";

bool IsInvalidRequestCode(std::int32_t code) { return (code >= 400 && code <= 499) || code == 501; }

std::int32_t HttpCode(std::string_view line) {
    std::int64_t code = 0;
    std::from_chars(line.data(), line.data() + line.size(), code);
    if (code < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (code > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(code);
}

// The check's own message, before " at line N, file F"; empty when the text
// does not have that shape.
std::string_view CheckMessage(std::string_view text) {
    const std::size_t place = text.rfind(kCheckPlace);
    if (place == std::string_view::npos) {
        return {};
    }
    std::size_t digits = place + kCheckPlace.size();
    const std::size_t first_digit = digits;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == first_digit || text.substr(digits) != kCheckFile) {
        return {};
    }
    return text.substr(0, place);
}

// How the client's own parser sees the body: parsed, refused with a syntax
// error, or raised by the library (a number beyond the range of a double).
enum class BodyKind { Json, NotJson, LibraryRaises };

BodyKind ParseBody(const std::string& body, picojson::value& parsed) {
    try {
        return picojson::parse(parsed, body).empty() ? BodyKind::Json : BodyKind::NotJson;
    } catch (const std::exception&) {
        return BodyKind::LibraryRaises;
    }
}

bool IsStatusZero(const picojson::value& status) {
    return status.is<double>() && status.get<double>() > -1.0 && status.get<double>() < 1.0;
}

bool IsFixedMessage(std::string_view message, const picojson::value& parsed, BodyKind body) {
    for (std::string_view fixed : kFixedMessages) {
        if (message == fixed) {
            return true;
        }
    }
    if (message.starts_with(kParserError)) {
        return body == BodyKind::NotJson && message.ends_with(")");
    }
    if (!message.starts_with(kCommandFailed) || body != BodyKind::Json || !parsed.is<picojson::object>()) {
        return false;
    }
    // Only an HTTP 500 envelope with a text message gets here; its status is
    // described by the table, or as "Unknown".
    const picojson::value& value = parsed.get("value");
    if (!value.is<picojson::object>() || !value.get("message").is<std::string>()) {
        return false;
    }
    return message.starts_with(std::string(kCommandFailed) + value.get("message").get<std::string>() + ", status: ") &&
           message.ends_with(")");
}

// The failure's text before the contexts of the reply and the outer layers,
// once the text has been found to end with them.
std::string_view OwnText(std::string_view text, const HttpResponse& reply, const std::string& outer) {
    // A failure text is a C string from one layer to the next, so a body
    // with a zero byte is cut there, with the rest of its own layer.
    const std::size_t zero = reply.body.find('\0');
    const std::string context =
        " called from webdriver::detail::Resource::ProcessResponse (HTTP code: " + std::to_string(reply.http_code) +
        ", body: " + (zero == std::string::npos ? reply.body + ")" : reply.body.substr(0, zero)) + outer;
    FUZZ_CHECK(text.ends_with(context), "the failure names the HTTP code, the whole body and every layer");
    return text.substr(0, text.size() - context.size());
}

bool IsWireAcceptable(const HttpResponse& reply, const picojson::value& parsed, BodyKind body) {
    return reply.http_code == 200 && body == BodyKind::Json && parsed.is<picojson::object>() &&
           IsStatusZero(parsed.get("status")) && parsed.contains("value");
}

// What the wire protocol's rules raise for a reply they refuse.
void CheckWireRefusal(std::string_view own, const HttpResponse& reply, const picojson::value& parsed, BodyKind body) {
    if (IsInvalidRequestCode(reply.http_code)) {
        FUZZ_CHECK(CheckMessage(own) == kFixedMessages[0],
                   "an invalid-request code is refused before the body is read");
    } else if (body == BodyKind::LibraryRaises) {
        // The library's own exceptions carry their own text and the same contexts.
        FUZZ_CHECK(CheckMessage(own).empty(), "a number beyond a double's range is the library's failure");
    } else {
        const std::string_view message = CheckMessage(own);
        FUZZ_CHECK(!message.empty(), "the failure starts with a failed check and its place");
        FUZZ_CHECK(IsFixedMessage(message, parsed, body), "the failure is one of the fixed messages");
        FUZZ_CHECK(body == BodyKind::Json || message.starts_with(kParserError),
                   "a body that is no JSON is a parser error");
    }
}

// Runs one command through the resource and checks what it gives or raises.
void Judge(const Shared<Resource>& resource, const HttpResponse& reply, bool whole_reply, const std::string& outer) {
    picojson::value parsed;
    const BodyKind body = ParseBody(reply.body, parsed);
    try {
        const picojson::value value =
            whole_reply ? resource->Post("session", picojson::value(picojson::object())) : resource->Get("probe");
        FUZZ_CHECK(reply.http_code == 200, "only HTTP 200 is accepted");
        FUZZ_CHECK(body == BodyKind::Json && parsed.is<picojson::object>(), "only an object envelope is accepted");
        FUZZ_CHECK(IsStatusZero(parsed.get("status")), "only status 0 is accepted");
        FUZZ_CHECK(parsed.contains("value"), "an accepted reply has a value");
        FUZZ_CHECK(value == (whole_reply ? parsed : parsed.get("value")), "the result is the reply's value");
    } catch (const webdriver::WebDriverException& failure) {
        CheckWireRefusal(OwnText(failure.what(), reply, outer), reply, parsed, body);
    }
}

// The standard's failed command: no success code, an error code under "value".
bool IsStandardError(const HttpResponse& reply, const picojson::value& parsed, BodyKind body) {
    return body == BodyKind::Json && reply.http_code != 200 && parsed.is<picojson::object>() &&
           parsed.get("value").is<picojson::object>() && parsed.get("value").get("error").is<std::string>();
}

// A command of a session in the standard's dialect.
void JudgeStandard(const Shared<Resource>& session, const HttpResponse& reply, const std::string& outer) {
    picojson::value parsed;
    const BodyKind body = ParseBody(reply.body, parsed);
    const bool refused = IsStandardError(reply, parsed, body);
    try {
        const picojson::value value = session->Get("probe");
        FUZZ_CHECK(reply.http_code == 200, "only HTTP 200 is accepted");
        FUZZ_CHECK(body == BodyKind::Json && parsed.is<picojson::object>(), "only an object is accepted");
        FUZZ_CHECK(parsed.contains("value"), "an accepted reply has a value");
        FUZZ_CHECK(value == parsed.get("value"), "the result is the reply's value");
    } catch (const webdriver::CommandFailedException& failure) {
        FUZZ_CHECK(refused, "only a refusal in the standard's shape is the driver's failed command");
        const picojson::value& value = parsed.get("value");
        const std::int32_t status = webdriver::detail::StandardErrorStatus(value.get("error").get<std::string>());
        FUZZ_CHECK(failure.status_code == status, "the failed command has its error code's wire status");
        FUZZ_CHECK(
            value.get("message").is<std::string>() && failure.driver_message == value.get("message").get<std::string>(),
            "the failed command keeps the driver's message");
        FUZZ_CHECK(CheckMessage(OwnText(failure.what(), reply, outer)) ==
                       std::string(kCommandFailed) + failure.driver_message + ", status: " +
                           webdriver::detail::StatusText(status) + ", status_code: " + std::to_string(status) + ")",
                   "the failed command's text names its message and wire status");
    } catch (const webdriver::WebDriverException& failure) {
        const std::string_view own = OwnText(failure.what(), reply, outer);
        const std::string_view message = CheckMessage(own);
        if (body == BodyKind::LibraryRaises) {
            FUZZ_CHECK(message.empty(), "a number beyond a double's range is the library's failure");
        } else if (refused) {
            FUZZ_CHECK(message == kNoMessage || message == kMessageNotText, "a refusal without a text message says so");
        } else if (IsInvalidRequestCode(reply.http_code)) {
            FUZZ_CHECK(message == kInvalidRequest, "an invalid-request code without an error code is refused");
        } else if (body == BodyKind::NotJson) {
            FUZZ_CHECK(message.starts_with(kParserError) && message.ends_with(")"),
                       "a body that is no JSON is a parser error");
        } else {
            FUZZ_CHECK(message == kNotAnObject || message == kNoValue || message == kUnsupportedCode,
                       "a reply that is no object with a value, or no success, is refused with a fixed message");
        }
    }
}

// The first new-session request, which the driver may answer in either
// dialect's shape.
void JudgeFirstSessionReply(const Shared<RootResource>& root, const HttpResponse& reply, const std::string& outer) {
    picojson::value parsed;
    const BodyKind body = ParseBody(reply.body, parsed);
    const bool standard_shape = body == BodyKind::Json && parsed.is<picojson::object>() && !parsed.contains("status");
    const bool standard_session = standard_shape && reply.http_code == 200 && parsed.contains("value");
    const bool standard_refusal = standard_shape && IsStandardError(reply, parsed, body);
    try {
        const picojson::value whole =
            root->RequestSession(picojson::value(picojson::object()), ReplyRules::EitherDialect);
        FUZZ_CHECK(standard_session || standard_refusal || IsWireAcceptable(reply, parsed, body),
                   "only a session of either dialect or a refusal in the standard's shape comes back");
        FUZZ_CHECK(whole == parsed, "the reply comes back whole");
    } catch (const webdriver::WebDriverException& failure) {
        FUZZ_CHECK(!standard_session && !standard_refusal, "the standard's shapes are not raised");
        const std::string_view own = OwnText(failure.what(), reply, outer);
        if (body == BodyKind::LibraryRaises) {
            // The body is read for its shape before any rule.
            FUZZ_CHECK(CheckMessage(own).empty(), "a number beyond a double's range is the library's failure");
        } else {
            CheckWireRefusal(own, reply, parsed, body);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = input.find('\n');
    const HttpResponse reply{HttpCode(input.substr(0, line_end)), line_end == std::string_view::npos
                                                                      ? std::string()
                                                                      : std::string(input.substr(line_end + 1))};

    for (std::int32_t code = -40; code <= 40; ++code) {
        const char* text = webdriver::detail::StatusText(code);
        FUZZ_CHECK(text != nullptr && *text != '\0', "every status code has a description");
    }

    const Shared<IHttpClient> transport(new CannedReply(reply));
    const Shared<Resource> root(new RootResource(transport, "fuzz"));
    const Shared<Resource> session = webdriver::detail::MakeChildResource(root, "session", "s1", Ownership::Observer);
    Judge(session, reply, false,
          " called from webdriver::detail::Resource::Download (request: GET, command: probe, resource: "
          "fuzz/session/s1)");
    Judge(root, reply, true,
          " called from webdriver::detail::Resource::Upload (request: POST, command: session, resource: fuzz, "
          "data: {})");

    const Shared<RootResource> first_root(new RootResource(transport, "fuzz"));
    JudgeFirstSessionReply(first_root, reply,
                           " called from webdriver::detail::Resource::Upload (request: POST, command: session, "
                           "resource: fuzz, data: {})");
    const Shared<Resource> standard_session =
        webdriver::detail::MakeChildResource(root, "session", "s1", Ownership::Observer, Dialect::Standard);
    JudgeStandard(standard_session, reply,
                  " called from webdriver::detail::Resource::Download (request: GET, command: probe, resource: "
                  "fuzz/session/s1)");
    return 0;
}
