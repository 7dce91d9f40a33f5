#pragma once

#include <string>

#include "webdriver/capabilities.h"
#include "webdriver/detail/shared.h"
#include "webdriver/dialect.h"
#include "webdriver/driver_gone.h"
#include "webdriver/request_limits.h"
#include "webdriver/session.h"

namespace webdriver {

namespace detail {
class RootResource;
}

// The driver at one address ("localhost:9515": no scheme, plain HTTP), with
// one libcurl handle reused for every request; `gone` is told when the driver
// no longer answers.
class Client {
public:
    explicit Client(const std::string& address, const RequestLimits& limits = RequestLimits{},
                    DriverGoneHook gone = {});
    Client(const Client&) = default;
    Client& operator=(const Client&) = default;
    virtual ~Client() = default;

    // Asks in the wire protocol's form first, unless told to start in the
    // standard's; a driver that refuses the wire protocol in the standard's
    // terms is asked once more in the standard's form, and a driver that
    // answers in the standard's terms gets a session in that dialect.
    Session CreateSession(const Capabilities& desired, const Capabilities& required,
                          Dialect first = Dialect::WireProtocol) const;

private:
    detail::Shared<detail::RootResource> root_;
};

// A client together with the one session it opened; destroying it ends the
// session on the driver unless elements of it are still held.
class WebDriver : public Client, public Session {
public:
    WebDriver(const Capabilities& desired, const Capabilities& required, const std::string& address,
              Dialect first = Dialect::WireProtocol, const RequestLimits& limits = RequestLimits{},
              DriverGoneHook gone = {});
};

}  // namespace webdriver
