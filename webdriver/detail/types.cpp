#include "webdriver/detail/types.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "webdriver/detail/checks.h"

namespace webdriver::detail {

namespace {

// Pieces of the text between ":" characters; an empty tail after the last
// ":" is no piece.
std::vector<std::string> SplitAtColons(const std::string& text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t colon = text.find(':', start);
        if (colon == std::string::npos) {
            colon = text.size();
        }
        pieces.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    return pieces;
}

void RemoveAll(std::string& text, char c) { text.erase(std::remove(text.begin(), text.end(), c), text.end()); }

}  // namespace

std::string ReadElementRef(const picojson::value& ref) {
    WEBDRIVER_CHECK(ref.is<picojson::object>(), "ElementRef is not an object");
    const std::string id = ref.get("ELEMENT").to_str();
    if (id != "null") {
        return id;
    }

    // References under another key (the W3C form) are read from the
    // serialised object; this yields a clean id only for a one-member object.
    std::vector<std::string> pieces = SplitAtColons(ref.serialize());
    if (pieces.size() < 2) {
        return id;
    }
    for (std::string& piece : pieces) {
        RemoveAll(piece, '{');
        RemoveAll(piece, '"');
        RemoveAll(piece, '}');
    }
    picojson::value legacy;
    if (!picojson::parse(legacy, "{\"ELEMENT\":\"" + pieces[1] + "\"}").empty()) {
        return id;
    }
    return legacy.get("ELEMENT").to_str();
}

}  // namespace webdriver::detail
