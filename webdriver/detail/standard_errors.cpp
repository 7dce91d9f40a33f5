#include "webdriver/detail/standard_errors.h"

#include <utility>

namespace webdriver::detail {

namespace {

constexpr std::int32_t kUnknownError = 13;

// The standard's error codes that the wire protocol's status table has a
// counterpart for; "element not interactable" took over from the wire
// protocol's "element not visible".
constexpr std::pair<std::string_view, std::int32_t> kStatusOfError[] = {
    {"invalid session id", 6},
    {"no such element", 7},
    {"no such frame", 8},
    {"unknown command", 9},
    {"unknown method", 9},
    {"stale element reference", 10},
    {"element not interactable", 11},
    {"invalid element state", 12},
    {"unknown error", kUnknownError},
    {"javascript error", 17},
    {"timeout", 21},
    {"no such window", 23},
    {"invalid cookie domain", 24},
    {"unable to set cookie", 25},
    {"unexpected alert open", 26},
    {"no such alert", 27},
    {"script timeout", 28},
    {"invalid selector", 32},
    {"session not created", 33},
    {"move target out of bounds", 34},
};

}  // namespace

std::int32_t StandardErrorStatus(std::string_view error) {
    for (const auto& [name, status] : kStatusOfError) {
        if (name == error) {
            return status;
        }
    }
    return kUnknownError;
}

}  // namespace webdriver::detail
