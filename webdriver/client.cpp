#include "webdriver/client.h"

#include "webdriver/detail/checks.h"
#include "webdriver/detail/http_connection.h"
#include "webdriver/detail/resource.h"
#include "webdriver/detail/session_factory.h"
#include "webdriver/detail/session_requests.h"

namespace webdriver {

namespace {

// The member of an object; null for a missing member or a value that is no
// object.
const picojson::value& Member(const picojson::value& object, const char* name) {
    static const picojson::value kNull;
    return object.is<picojson::object>() ? object.get(name) : kNull;
}

bool IsStandardRefusal(const picojson::value& reply) {
    return !reply.contains("status") && Member(Member(reply, "value"), "error").is<std::string>();
}

// A session of the given dialect from the driver's whole reply: the wire
// protocol puts its id beside the granted capabilities, the standard puts
// both under "value".
Session OpenSession(const detail::Shared<detail::RootResource>& root, const picojson::value& reply, Dialect dialect) {
    const picojson::value& session = dialect == Dialect::Standard ? Member(reply, "value") : reply;
    const picojson::value& session_id = Member(session, "sessionId");
    WEBDRIVER_CHECK(session_id.is<std::string>(), "Session ID is not a string");
    const picojson::value& granted =
        dialect == Dialect::Standard ? Member(session, "capabilities") : Member(reply, "value");
    WEBDRIVER_CHECK(granted.is<picojson::object>(), "Capabilities is not an object");

    const detail::Shared<detail::Resource> parent(root);
    auto resource =
        detail::MakeChildResource(parent, "session", session_id.to_str(), detail::Ownership::Owner, dialect);
    auto factory = detail::MakeShared<detail::SessionFactory>(resource);
    return Session(std::move(resource), std::move(factory));
}

}  // namespace

Client::Client(const std::string& address, const RequestLimits& limits, DriverGoneHook gone)
    : root_(detail::MakeShared<detail::RootResource>(
          detail::Shared<detail::IHttpClient>(detail::MakeShared<detail::HttpConnection>(limits, std::move(gone))),
          address)) {}

Session Client::CreateSession(const Capabilities& desired, const Capabilities& required, Dialect first) const {
    return detail::WithContext("webdriver::Client::CreateSession", [&] {
        const auto ask_in_standard_form = [&] {
            return root_->RequestSession(detail::StandardSessionRequest(desired, required),
                                         detail::ReplyRules::Standard);
        };
        if (first == Dialect::Standard) {
            return OpenSession(root_, ask_in_standard_form(), Dialect::Standard);
        }
        const picojson::value reply =
            root_->RequestSession(detail::WireSessionRequest(desired, required), detail::ReplyRules::EitherDialect);
        if (reply.contains("status")) {
            return OpenSession(root_, reply, Dialect::WireProtocol);
        }
        return OpenSession(root_, IsStandardRefusal(reply) ? ask_in_standard_form() : reply, Dialect::Standard);
    });
}

WebDriver::WebDriver(const Capabilities& desired, const Capabilities& required, const std::string& address,
                     Dialect first, const RequestLimits& limits, DriverGoneHook gone)
    : Client(address, limits, std::move(gone)), Session(CreateSession(desired, required, first)) {}

}  // namespace webdriver
