#include "records/result_text.h"

#include <cstdint>

#include "records/text_field.h"

namespace velmo::records {
namespace {

// Decodes one UTF-8 sequence starting at text[i]; malformed bytes become
// U+FFFD so that a stray byte can never swallow the rest of the message.
char32_t DecodeUtf8(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) {
        ++i;
        return U'\uFFFD';
    }
    char32_t code = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (!IsUtf8ContinuationByte(text[i + k])) {
            ++i;
            return U'\uFFFD';
        }
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    i += length;
    return code;
}

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

void ResultText::Write(std::string_view utf8_message) {
    text_.fill(L'\0');
    std::size_t out = 0;
    const std::size_t capacity = text_.size() - 1;
    for (std::size_t i = 0; i < utf8_message.size();) {
        const char32_t code = DecodeUtf8(utf8_message, i);
        const bool surrogate_pair = sizeof(wchar_t) == 2 && code >= 0x10000;
        if (out + (surrogate_pair ? 2 : 1) > capacity) {
            break;
        }
        if (surrogate_pair) {
            text_[out++] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
            text_[out++] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            text_[out++] = static_cast<wchar_t>(code);
        }
    }
}

std::string ResultText::Utf8() const {
    std::string out;
    for (std::size_t i = 0; i < text_.size() && text_[i] != L'\0'; ++i) {
        char32_t code = static_cast<std::uint32_t>(text_[i]);
        if (sizeof(wchar_t) == 2 && code >= 0xD800 && code < 0xDC00 && i + 1 < text_.size()) {
            const char32_t low = static_cast<std::uint16_t>(text_[i + 1]);
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace velmo::records
