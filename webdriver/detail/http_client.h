#pragma once

#include <cstdint>
#include <string>

namespace webdriver::detail {

struct HttpResponse {
    std::int32_t http_code = 0;
    std::string body;
};

// Sends one request and returns whatever status the driver answered with:
// only a failed transfer raises.
class IHttpClient {
public:
    virtual HttpResponse Get(const std::string& url) = 0;
    virtual HttpResponse Delete(const std::string& url) = 0;
    virtual HttpResponse Post(const std::string& url, const std::string& body) = 0;
    virtual ~IHttpClient() = default;
};

}  // namespace webdriver::detail
