// The reading of the driver's element references, given any JSON value (the
// input). Anything but an object is refused with the fixed check; an object's
// "ELEMENT" member is the id whenever it reads as anything but "null"; else a
// one-member reference under another key yields its id as long as the id
// holds no ":", braces or double quotes.

#include <cstdint>
#include <string>
#include <string_view>

#include <picojson.h>

#include "fuzz/fuzz_check.h"
#include "webdriver/detail/types.h"
#include "webdriver/exception.h"

namespace {

using webdriver::detail::ReadElementRef;

bool HoldsAny(std::string_view text, std::string_view bytes) {
    return text.find_first_of(bytes) != std::string_view::npos;
}

std::string ReadOrRefusal(const picojson::value& ref) {
    try {
        return ReadElementRef(ref);
    } catch (const webdriver::WebDriverException& failure) {
        const std::string_view text = failure.what();
        FUZZ_CHECK(!ref.is<picojson::object>(), "only a reference that is no object is refused");
        FUZZ_CHECK(text.starts_with("ElementRef is not an object at line ") &&
                       text.ends_with(", file webdriver/detail/types.cpp"),
                   "a refusal is the fixed check with its place");
        return {};
    }
}

void CheckReading(const picojson::value& ref) {
    const std::string id = ReadOrRefusal(ref);
    if (!ref.is<picojson::object>()) {
        return;
    }
    const picojson::object& members = ref.get<picojson::object>();

    const std::string legacy = ref.get("ELEMENT").to_str();
    if (legacy != "null") {
        FUZZ_CHECK(id == legacy, "the ELEMENT member is the id");
        return;
    }
    if (members.empty()) {
        FUZZ_CHECK(id == "null", "an empty reference reads as null");
    }
    if (ref.serialize().find('\\') == std::string::npos) {
        FUZZ_CHECK(!HoldsAny(id, ":{}\""), "an id read from another key holds no colon, brace or quote");
    }
    if (members.size() == 1) {
        const auto& [key, value] = *members.begin();
        if (key != "ELEMENT" && !HoldsAny(key, ":") && value.is<std::string>() &&
            !HoldsAny(value.get<std::string>(), ":{}\"")) {
            FUZZ_CHECK(id == value.get<std::string>(), "a one-member reference under another key yields its id");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    picojson::value ref;
    try {
        if (!picojson::parse(ref, std::string(reinterpret_cast<const char*>(data), size)).empty()) {
            return 0;
        }
    } catch (const std::overflow_error&) {
        return 0;
    }
    CheckReading(ref);
    // Every member on its own, as the references of a W3C driver come.
    if (ref.is<picojson::object>()) {
        for (const auto& [key, value] : ref.get<picojson::object>()) {
            picojson::object single;
            single.emplace(key, value);
            CheckReading(picojson::value(std::move(single)));
        }
    }
    return 0;
}
