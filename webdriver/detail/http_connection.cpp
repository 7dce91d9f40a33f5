#include "webdriver/detail/http_connection.h"

#include "webdriver/detail/checks.h"
#include "webdriver/detail/http_request.h"

namespace webdriver::detail {

HttpConnection::HttpConnection(const RequestLimits& limits) : limits_(limits) {
    WEBDRIVER_CHECK(handle_.Get() != nullptr, "Cannot initialize CURL");
}

HttpResponse HttpConnection::Get(const std::string& url) { return HttpRequest(handle_.Get(), url, limits_).Execute(); }

HttpResponse HttpConnection::Delete(const std::string& url) {
    return HttpDeleteRequest(handle_.Get(), url, limits_).Execute();
}

HttpResponse HttpConnection::Post(const std::string& url, const std::string& body) {
    return HttpPostRequest(handle_.Get(), url, limits_, body).Execute();
}

}  // namespace webdriver::detail
