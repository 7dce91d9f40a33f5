#pragma once

#include <string>

#include "webdriver/capabilities.h"
#include "webdriver/detail/shared.h"
#include "webdriver/session.h"

namespace webdriver {

namespace detail {
class RootResource;
}

// The driver at one address ("localhost:9515": no scheme, plain HTTP), with
// one libcurl handle reused for every request.
class Client {
public:
    explicit Client(const std::string& address);
    Client(const Client&) = default;
    Client& operator=(const Client&) = default;
    virtual ~Client() = default;

    Session CreateSession(const Capabilities& desired, const Capabilities& required) const;

private:
    detail::Shared<detail::RootResource> root_;
};

// A client together with the one session it opened; destroying it ends the
// session on the driver unless elements of it are still held.
class WebDriver : public Client, public Session {
public:
    WebDriver(const Capabilities& desired, const Capabilities& required, const std::string& address);
};

}  // namespace webdriver
