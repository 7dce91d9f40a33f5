#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "win/allowed_url.h"

namespace velmo::win {

struct DownloadLimits {
    std::chrono::milliseconds connect;  // resolve + connect
    std::chrono::milliseconds receive;  // each wait for data
    // The whole download with its redirects, whatever WinHTTP is busy with
    // (a trickling server, proxy discovery, a slow handshake).
    std::chrono::milliseconds whole;
    std::uint64_t max_bytes;  // body size; a larger body fails
};

// GETs `url` with WinHTTP when it lies under one of `sources` (see
// CrackAllowedUrl); any other address is refused before a connection.
// Certificates are checked as Windows checks them by default. WinHTTP
// follows no redirect: up to 3 are followed here, each only to an address
// under `sources`. Fails on any error, a last status other than 200, a body
// over max_bytes (announced or counted) or a time limit.
std::optional<std::string> DownloadText(std::wstring_view url, UrlPrefixes sources, const DownloadLimits& limits);

// As DownloadText, into `file`; on failure no file is left behind.
bool DownloadToFile(std::wstring_view url, UrlPrefixes sources, const std::filesystem::path& file,
                    const DownloadLimits& limits);

}  // namespace velmo::win
