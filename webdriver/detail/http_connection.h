#pragma once

#include <string>

#include "webdriver/detail/curl_handles.h"
#include "webdriver/detail/http_client.h"
#include "webdriver/detail/shared.h"
#include "webdriver/request_limits.h"

namespace webdriver::detail {

// The client's one transport: one easy handle for all its requests, so the
// connection to the driver stays open between them.
class HttpConnection : public IHttpClient, public SharedObjectBase {
public:
    explicit HttpConnection(const RequestLimits& limits);

    HttpResponse Get(const std::string& url) override;
    HttpResponse Delete(const std::string& url) override;
    HttpResponse Post(const std::string& url, const std::string& body) override;

private:
    CurlEasyHandle handle_;
    RequestLimits limits_;
};

}  // namespace webdriver::detail
