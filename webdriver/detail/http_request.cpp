#include "webdriver/detail/http_request.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "webdriver/detail/checks.h"

namespace webdriver::detail {

namespace {

constexpr char kJsonMediaType[] = "application/json;charset=UTF-8";

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

std::string OptionFailure(CURLoption option, CURLcode result) {
    return "Cannot set HTTP session option (option: " + std::to_string(option) + ", message: \"" +
           curl_easy_strerror(result) + "\")";
}

}  // namespace

HttpRequest::HttpRequest(CURL* handle, std::string url, const RequestLimits& limits)
    : handle_(handle), url_(std::move(url)), limits_(limits) {}

template <class Value>
void HttpRequest::SetOption(CURLoption option, Value value) {
    const CURLcode result = curl_easy_setopt(handle_, option, value);
    WEBDRIVER_CHECK(result == CURLE_OK, OptionFailure(option, result));
}

HttpResponse HttpRequest::Execute() {
    curl_easy_reset(handle_);
    SetOption(CURLOPT_URL, url_.c_str());
    SetOption(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits_.connect.count()));
    SetOption(CURLOPT_TIMEOUT_MS, static_cast<long>(limits_.whole.count()));
    HttpResponse response;
    SetOption(CURLOPT_WRITEFUNCTION, &CollectBody);
    SetOption(CURLOPT_WRITEDATA, static_cast<void*>(&response.body));
    char error[CURL_ERROR_SIZE] = {};
    SetOption(CURLOPT_ERRORBUFFER, error);
    AddHeader("Accept", kJsonMediaType);
    SetMethodOptions();
    SetOption(CURLOPT_HTTPHEADER, headers_.Get());

    const CURLcode performed = curl_easy_perform(handle_);
    WEBDRIVER_CHECK(performed == CURLE_OK,
                    "Cannot perform HTTP request (result: " + std::to_string(performed) + ", message: " + error + ")");

    long code = 0;
    const CURLcode got = curl_easy_getinfo(handle_, CURLINFO_RESPONSE_CODE, &code);
    WEBDRIVER_CHECK(got == CURLE_OK, std::string("Cannot get HTTP code (") + curl_easy_strerror(got) + ")");
    response.http_code = static_cast<std::int32_t>(code);
    return response;
}

void HttpRequest::AddHeader(const std::string& name, const std::string& value) {
    WEBDRIVER_CHECK(headers_.Append((name + ": " + value).c_str()), "Cannot add HTTP header");
}

HttpPostRequest::HttpPostRequest(CURL* handle, std::string url, const RequestLimits& limits, const std::string& body)
    : HttpRequest(handle, std::move(url), limits), body_(body), position_(body.data()), remaining_(body.size()) {}

void HttpPostRequest::SetMethodOptions() {
    SetOption(CURLOPT_POST, 1L);
    SetOption(CURLOPT_POSTFIELDSIZE, static_cast<long>(body_.size()));
    AddHeader("Content-Type", kJsonMediaType);
    SetOption(CURLOPT_READFUNCTION, &HttpPostRequest::ReadBody);
    SetOption(CURLOPT_READDATA, static_cast<void*>(this));
}

std::size_t HttpPostRequest::ReadBody(char* buffer, std::size_t size, std::size_t count, void* request) {
    auto& self = *static_cast<HttpPostRequest*>(request);
    const std::size_t n = std::min(size * count, self.remaining_);
    std::memcpy(buffer, self.position_, n);
    self.position_ += n;
    self.remaining_ -= n;
    return n;
}

void HttpDeleteRequest::SetMethodOptions() { SetOption(CURLOPT_CUSTOMREQUEST, "DELETE"); }

}  // namespace webdriver::detail
