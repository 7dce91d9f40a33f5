#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo::driver {

// A dotted version such as "156.0.7000.12", ordered part by part.
struct Version {
    std::vector<int> parts;

    int Major() const { return parts.front(); }
    std::string Text() const;
    auto operator<=>(const Version&) const = default;
};

// Digits and dots only, one to four parts: the text can name a folder.
std::optional<Version> ParseVersion(std::string_view text);
// The same for a system's wide text, such as a folder name or a registry
// value; any character beyond ASCII, valid UTF-16 or not, makes it none.
std::optional<Version> ParseVersion(std::wstring_view text);

// The version in a driver's answer to --version, such as
// "ChromeDriver 156.0.7000.12 (f0e1...-refs/branch-heads/7000@{#1})".
std::optional<Version> VersionFromDriverOutput(std::string_view output);

}  // namespace velmo::driver
