#pragma once

#include <string>

#include "webdriver/detail/curl_handles.h"
#include "webdriver/detail/http_client.h"
#include "webdriver/detail/shared.h"
#include "webdriver/driver_gone.h"
#include "webdriver/request_limits.h"

namespace webdriver::detail {

class HttpRequest;

// The client's one transport: one easy handle for all its requests, so the
// connection to the driver stays open between them.
//
// A request fails here only when the driver gave no answer at all: it was
// refused (a killed driver), cut off, or ran out of its limit (a driver that
// hangs). The driver is then taken for gone: every later request fails at
// once without being sent, so that a hung driver costs a job one limit, not
// one per request, and the DELETE that ends the session waits for nothing;
// `gone` is told then.
class HttpConnection : public IHttpClient, public SharedObjectBase {
public:
    explicit HttpConnection(const RequestLimits& limits, DriverGoneHook gone = {});

    HttpResponse Get(const std::string& url) override;
    // Held to the closing limit: this client deletes only its session.
    HttpResponse Delete(const std::string& url) override;
    HttpResponse Post(const std::string& url, const std::string& body) override;

private:
    HttpResponse Send(HttpRequest&& request);

    CurlEasyHandle handle_;
    RequestLimits limits_;
    DriverGoneHook gone_;
    bool driver_gone_ = false;
};

}  // namespace webdriver::detail
