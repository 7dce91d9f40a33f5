#include "webdriver/detail/http_connection.h"

#include "webdriver/detail/checks.h"
#include "webdriver/detail/http_request.h"

namespace webdriver::detail {

HttpConnection::HttpConnection(const RequestLimits& limits, DriverGoneHook gone)
    : limits_(limits), gone_(std::move(gone)) {
    WEBDRIVER_CHECK(handle_.Get() != nullptr, "Cannot initialize CURL");
}

HttpResponse HttpConnection::Get(const std::string& url) { return Send(HttpRequest(handle_.Get(), url, limits_)); }

HttpResponse HttpConnection::Delete(const std::string& url) {
    RequestLimits closing = limits_;
    closing.whole = limits_.closing;
    return Send(HttpDeleteRequest(handle_.Get(), url, closing));
}

HttpResponse HttpConnection::Post(const std::string& url, const std::string& body) {
    return Send(HttpPostRequest(handle_.Get(), url, limits_, body));
}

HttpResponse HttpConnection::Send(HttpRequest&& request) {
    WEBDRIVER_CHECK(!driver_gone_, "Driver gone (an earlier request got no answer)");
    try {
        return request.Execute();
    } catch (...) {
        driver_gone_ = true;
        if (gone_) {
            gone_();
        }
        throw;
    }
}

}  // namespace webdriver::detail
