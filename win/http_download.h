#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmo::win {

struct DownloadLimits {
    std::chrono::milliseconds connect;  // resolve + connect
    std::chrono::milliseconds receive;  // each wait for data
    std::chrono::milliseconds whole;    // the whole download, so a trickling server cannot hold it
    std::uint64_t max_bytes;            // body size; a larger body fails
};

// GETs `url` with WinHTTP: https:// to any host, http:// only to a loopback
// host (127.0.0.0/8, [::1], localhost); any other address is refused before a
// connection. Https may redirect to https only, plain http follows no
// redirect. Fails on any error, a status other than 200, a body over
// max_bytes (announced or counted) or a time limit.
std::optional<std::string> DownloadText(std::wstring_view url, const DownloadLimits& limits);

// As DownloadText, into `file`; on failure no file is left behind.
bool DownloadToFile(std::wstring_view url, const std::filesystem::path& file, const DownloadLimits& limits);

}  // namespace velmo::win
