// The page-reading helpers and the salary reader on any page text (input: a
// marker on the first line, the text after it). Numbers are those a C
// conversion gives for a cut of at most N bytes copied into a zeroed working
// buffer, within 32 bits; nothing is read beyond the cut or the text; words
// are letters only; a field keeps its last byte zero, is never written beyond
// and is never cut inside a UTF-8 character.

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "collect/staff_and_facilities.h"
#include "collect/step_failure.h"
#include "collect/text_helpers.h"
#include "fuzz/fuzz_check.h"
#include "records/text_field.h"

namespace {

using namespace velmo::collect;
using namespace velmo::records;

constexpr std::size_t kWorkingBuffer = 256;
// The widths the steps read with, and the edges around them.
constexpr std::size_t kWidths[] = {0, 1, 3, 4, 10, 11};

std::int32_t Clamp32(long long value) {
    return static_cast<std::int32_t>(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// At most `width` bytes from `from`, converted from a zeroed working buffer.
std::int32_t ConvertedCut(std::string_view text, std::size_t from, std::size_t width) {
    std::array<char, kWorkingBuffer> buffer{};
    if (from < text.size()) {
        const std::string_view cut = text.substr(from, std::min(width, kWorkingBuffer - 1));
        std::memcpy(buffer.data(), cut.data(), cut.size());
    }
    return Clamp32(std::strtoll(buffer.data(), nullptr, 10));
}

void CheckNumbers(std::string_view text) {
    const std::size_t positions = std::min<std::size_t>(text.size() + 2, 512);
    for (std::size_t width : kWidths) {
        for (std::size_t from = 0; from < positions; ++from) {
            const std::int32_t number = ReadNumber(text, from, width);
            FUZZ_CHECK(number == ConvertedCut(text, from, width), "a number is the C conversion of its cut");
        }
    }
}

void CheckSearches(std::string_view text, std::string_view marker) {
    for (std::size_t from = 0; from <= std::min<std::size_t>(text.size() + 1, 64); ++from) {
        if (const auto at = FindMarker(text, marker, from)) {
            FUZZ_CHECK(*at >= from && text.substr(*at, marker.size()) == marker, "a marker is found where it is");
            FUZZ_CHECK(marker.empty() ||
                           text.substr(from, *at - from + marker.size() - 1).find(marker) == std::string_view::npos,
                       "a marker is found at its first occurrence");
        } else {
            FUZZ_CHECK(from > text.size() || text.substr(from).find(marker) == std::string_view::npos,
                       "a marker is missed only when absent");
        }
        if (const auto digit = FirstDigit(text, from)) {
            FUZZ_CHECK(*digit >= from && *digit < text.size() && text[*digit] >= '0' && text[*digit] <= '9',
                       "a first digit is a digit");
            FUZZ_CHECK(text.substr(from, *digit - from).find_first_of("0123456789") == std::string_view::npos,
                       "no digit comes before the first digit");
        } else {
            FUZZ_CHECK(from >= text.size() || text.substr(from).find_first_of("0123456789") == std::string_view::npos,
                       "a digit is missed only when absent");
        }
    }

    const std::size_t at = text.find(marker);
    const std::size_t digit = at == std::string_view::npos ? at : text.find_first_of("0123456789", at);
    for (std::size_t width : kWidths) {
        try {
            const std::int32_t number = FirstNumberAfter(text, marker, width);
            FUZZ_CHECK(digit != std::string_view::npos, "a number after a marker needs the marker and a digit");
            FUZZ_CHECK(number == ConvertedCut(text, digit, width) && number >= 0,
                       "the number after a marker starts at its first digit");
        } catch (const StepFailure&) {
            FUZZ_CHECK(digit == std::string_view::npos, "a marker with a digit after it does not fail");
        }
    }

    try {
        const std::string letters = LettersAfter(text, marker);
        FUZZ_CHECK(at != std::string_view::npos, "a word after a marker needs the marker");
        const std::size_t start = at + marker.size();
        FUZZ_CHECK(letters.size() <= 255 && text.substr(start, letters.size()) == letters,
                   "the word is what follows the marker, at most 255 bytes");
        FUZZ_CHECK(std::all_of(letters.begin(), letters.end(),
                               [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }),
                   "a word holds letters only");
        const std::size_t next = start + letters.size();
        FUZZ_CHECK(letters.size() == 255 || next >= text.size() ||
                       !((text[next] >= 'A' && text[next] <= 'Z') || (text[next] >= 'a' && text[next] <= 'z')),
                   "a word takes every letter up to its limit");
    } catch (const StepFailure&) {
        FUZZ_CHECK(at == std::string_view::npos, "a present marker never fails a word");
    }
}

// Lengths of the prefixes of a valid UTF-8 text that end between characters;
// nothing for a text that is not valid UTF-8.
std::optional<std::vector<std::size_t>> CharacterBoundaries(std::string_view text) {
    std::vector<std::size_t> boundaries{0};
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xE  ? 3
                                   : (lead >> 3) == 0x1E ? 4
                                                         : 0;
        if (length == 0 || i + length > text.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                return std::nullopt;
            }
        }
        i += length;
        boundaries.push_back(i);
    }
    return boundaries;
}

void CheckFields(std::string_view text) {
    constexpr std::size_t kGuard = 8;
    constexpr char kUntouched = '#';
    const auto boundaries = CharacterBoundaries(text);
    for (std::size_t width = 0; width <= 64; ++width) {
        std::array<char, 64 + 2 * kGuard> memory;
        memory.fill(kUntouched);
        const std::span<char> field(memory.data() + kGuard, width);
        CopyField(field, text);
        FUZZ_CHECK(
            std::all_of(memory.begin(), memory.begin() + kGuard, [](char c) { return c == kUntouched; }) &&
                std::all_of(memory.begin() + kGuard + width, memory.end(), [](char c) { return c == kUntouched; }),
            "nothing is written beyond the field");
        if (width == 0) {
            continue;
        }
        FUZZ_CHECK(field[width - 1] == '\0', "a field's last byte stays zero");

        // A valid text keeps every whole character that fits; in any other
        // the cut falls at most three bytes before the limit.
        const std::size_t limit = std::min(text.size(), width - 1);
        std::vector<std::size_t> cuts;
        if (boundaries) {
            cuts.push_back(*std::prev(std::upper_bound(boundaries->begin(), boundaries->end(), limit)));
        } else {
            for (std::size_t cut = limit >= 3 ? limit - 3 : 0; cut <= limit; ++cut) {
                cuts.push_back(cut);
            }
        }
        const bool cut_cleanly = std::any_of(cuts.begin(), cuts.end(), [&](std::size_t cut) {
            return std::memcmp(field.data(), text.data(), cut) == 0 &&
                   std::all_of(field.begin() + cut, field.end(), [](char c) { return c == '\0'; });
        });
        FUZZ_CHECK(cut_cleanly, "a field holds the text up to a character's start, then zeros");
    }
}

void CheckSalary(std::string_view text) {
    const std::size_t first = text.find_first_of("0123456789");
    try {
        const double millions = ReadSalaryMillions(text);
        FUZZ_CHECK(first != std::string_view::npos, "an amount needs a digit");
        std::string digits;
        for (std::size_t i = first; i < text.size() && (text[i] == '.' || (text[i] >= '0' && text[i] <= '9')); ++i) {
            if (text[i] != '.' && digits.size() < 255) {
                digits += text[i];
            }
        }
        FUZZ_CHECK(millions == Clamp32(std::strtoll(digits.c_str(), nullptr, 10)) / 1000000.0,
                   "an amount is its digits, full stops passed over, in millions");
    } catch (const StepFailure&) {
        FUZZ_CHECK(first == std::string_view::npos, "only an amount without digits fails");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t line_end = std::min(input.find('\n'), input.size());
    const std::string_view marker = input.substr(0, line_end);
    // The text lies in its own exact allocation, so that any read beyond it
    // is caught.
    const std::string_view rest = input.substr(std::min(line_end + 1, input.size()));
    const std::unique_ptr<char[]> copy(new char[rest.size()]);
    std::memcpy(copy.get(), rest.data(), rest.size());
    const std::string_view text(copy.get(), rest.size());

    CheckNumbers(text);
    CheckSearches(text, marker);
    CheckFields(text);
    CheckSalary(text);
    return 0;
}
