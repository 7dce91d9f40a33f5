#pragma once

#include <array>
#include <string>
#include <string_view>

namespace velmo::records {

inline constexpr std::size_t kResultTextLength = 512;

// The job's message buffer: whatever it holds when the job ends is what the
// user is shown; empty means nothing is shown.
class ResultText {
public:
    // Replaces the whole content; a message longer than the buffer is cut
    // before the character that would not fit.
    void Write(std::string_view utf8_message);

    bool Empty() const { return text_[0] == L'\0'; }
    const wchar_t* Wide() const { return text_.data(); }
    std::string Utf8() const;

private:
    std::array<wchar_t, kResultTextLength> text_{};
};

}  // namespace velmo::records
