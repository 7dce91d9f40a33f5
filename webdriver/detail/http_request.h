#pragma once

#include <cstddef>
#include <string>

#include <curl/curl.h>

#include "webdriver/detail/curl_handles.h"
#include "webdriver/detail/http_client.h"
#include "webdriver/request_limits.h"

namespace webdriver::detail {

// One request on a borrowed easy handle; every option is set anew after a
// reset, so nothing of an earlier request survives but the open connection.
// A plain HttpRequest is a GET.
class HttpRequest {
public:
    HttpRequest(CURL* handle, std::string url, const RequestLimits& limits);
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;
    virtual ~HttpRequest() = default;

    HttpResponse Execute();
    void AddHeader(const std::string& name, const std::string& value);

protected:
    virtual void SetMethodOptions() {}

    template <class Value>
    void SetOption(CURLoption option, Value value);

private:
    CURL* handle_;
    std::string url_;
    RequestLimits limits_;
    CurlHeaderList headers_;
};

// Streams the caller's body to libcurl without copying it; the caller keeps
// the body alive for the call.
class HttpPostRequest : public HttpRequest {
public:
    HttpPostRequest(CURL* handle, std::string url, const RequestLimits& limits, const std::string& body);

protected:
    void SetMethodOptions() override;

private:
    static std::size_t ReadBody(char* buffer, std::size_t size, std::size_t count, void* request);

    const std::string& body_;
    const char* position_;
    std::size_t remaining_;
};

class HttpDeleteRequest : public HttpRequest {
public:
    using HttpRequest::HttpRequest;

protected:
    void SetMethodOptions() override;
};

}  // namespace webdriver::detail
