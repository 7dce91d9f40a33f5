#include "webdriver/client.h"

#include "webdriver/detail/checks.h"
#include "webdriver/detail/http_connection.h"
#include "webdriver/detail/resource.h"
#include "webdriver/detail/session_factory.h"

namespace webdriver {

Client::Client(const std::string& address)
    : root_(detail::MakeShared<detail::RootResource>(
          detail::Shared<detail::IHttpClient>(detail::MakeShared<detail::HttpConnection>()), address)) {}

Session Client::CreateSession(const Capabilities& desired, const Capabilities& required) const {
    return detail::WithContext("webdriver::Client::CreateSession", [&] {
        picojson::object request;
        request["desiredCapabilities"] = picojson::value(desired);
        request["requiredCapabilities"] = picojson::value(required);
        const picojson::value reply = root_->Post("session", picojson::value(std::move(request)));

        const picojson::value& session_id = reply.get("sessionId");
        WEBDRIVER_CHECK(session_id.is<std::string>(), "Session ID is not a string");
        WEBDRIVER_CHECK(reply.get("value").is<picojson::object>(), "Capabilities is not an object");

        const detail::Shared<detail::Resource> root(root_);
        auto resource = detail::MakeChildResource(root, "session", session_id.to_str(), detail::Ownership::Owner);
        auto factory = detail::MakeShared<detail::SessionFactory>(resource);
        return Session(std::move(resource), std::move(factory));
    });
}

WebDriver::WebDriver(const Capabilities& desired, const Capabilities& required, const std::string& address)
    : Client(address), Session(CreateSession(desired, required)) {}

}  // namespace webdriver
