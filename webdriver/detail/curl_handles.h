#pragma once

#include <curl/curl.h>

namespace webdriver::detail {

// Owns one libcurl easy handle; empty when libcurl could not make one.
class CurlEasyHandle {
public:
    CurlEasyHandle() : handle_(curl_easy_init()) {}
    CurlEasyHandle(const CurlEasyHandle&) = delete;
    CurlEasyHandle& operator=(const CurlEasyHandle&) = delete;
    ~CurlEasyHandle() {
        if (handle_ != nullptr) {
            curl_easy_cleanup(handle_);
        }
    }

    CURL* Get() const { return handle_; }

private:
    CURL* handle_;
};

// Owns a list of header lines; starts empty.
class CurlHeaderList {
public:
    CurlHeaderList() = default;
    CurlHeaderList(const CurlHeaderList&) = delete;
    CurlHeaderList& operator=(const CurlHeaderList&) = delete;
    ~CurlHeaderList() { curl_slist_free_all(list_); }

    // False when libcurl could not grow the list; the list is then unchanged.
    bool Append(const char* line) {
        curl_slist* grown = curl_slist_append(list_, line);
        if (grown == nullptr) {
            return false;
        }
        list_ = grown;
        return true;
    }

    curl_slist* Get() const { return list_; }

private:
    curl_slist* list_ = nullptr;
};

}  // namespace webdriver::detail
