/*
 * Decides where a message breaks into lines and how large its text block is, measuring through the
 * caller's function. LayOutMessageBox returns a fitting message unchanged and passes one that is
 * too wide, or holds the marker, to Wrap, which rebuilds it word by word. Both add line gaps to
 * the measured height, since the painting adds them but `measure` does not count them.
 */
#include "app/message_box_layout.h"

#include <vector>

namespace velmo::app {
namespace {

constexpr wchar_t kBreakMarker[] = L"<nl>";

std::vector<std::wstring> SplitWords(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::size_t start = 0;
    // Runs of spaces vanish here, while line feeds stay inside their words. After the last word
    // `start` becomes npos, and the next search ends the loop.
    while ((start = text.find_first_not_of(L' ', start)) != std::wstring::npos) {
        const std::size_t end = text.find(L' ', start);
        words.push_back(text.substr(start, end - start));
        start = end;
    }
    return words;
}

// A line feed directly after another one adds no gap when painted, so it is
// not counted.
int CountLineFeeds(const std::wstring& text) {
    int count = 0;
    for (std::size_t at = text.find(L'\n'); at != std::wstring::npos; at = text.find(L'\n', at + 2)) {
        ++count;
    }
    return count;
}

MessageBoxLayout Wrap(const std::wstring& message, int available_width, int line_gap, const MeasureText& measure) {
    const std::vector<std::wstring> words = SplitWords(message);
    std::wstring wrapped;
    int extra = 0;
    if (!words.empty()) {
        wrapped = words.front();
        // Each pass checks the line including the word added last, and turns the space before that
        // word into a line feed if it is too wide. If ten characters fit, "wrap this text" becomes
        // "wrap this\ntext". One pass follows the last word to check it too.
        for (std::size_t next = 1;; ++next) {
            // Only the line being filled is measured: a single word wider than
            // the text area must not push every later word onto its own line.
            const std::size_t feed = wrapped.rfind(L'\n');
            const std::size_t line_start = feed == std::wstring::npos ? 0 : feed + 1;
            const std::size_t last_space = wrapped.rfind(L' ');
            if (measure(wrapped.substr(line_start)).width > available_width && last_space != std::wstring::npos &&
                last_space >= line_start) {
                wrapped[last_space] = L'\n';
                extra += line_gap;
            }
            if (next >= words.size()) {
                break;
            }
            bool after_break = false;
            for (bool first = true; next < words.size() && words[next] == kBreakMarker; ++next, first = false) {
                wrapped += L" \n";
                // A second marker in a row leaves a line of one space, painted as a paragraph gap
                // without a line gap, so it takes one back: two markers with a gap of 5 add 5 - 5
                // = 0.
                extra += first ? line_gap : -line_gap;
                after_break = true;
            }
            if (next >= words.size()) {
                break;
            }
            if (!after_break) {
                wrapped += L' ';
            }
            wrapped += words[next];
        }
    }
    const TextExtent extent = measure(wrapped);
    return MessageBoxLayout{wrapped, extent.width, extent.height + extra};
}

}  // namespace

MessageBoxLayout LayOutMessageBox(const std::wstring& message, int available_width, int line_gap,
                                  const MeasureText& measure) {
    const TextExtent extent = measure(message);
    // A width of zero turns the width test off, so that just the marker leads to wrapping.
    if ((available_width != 0 && extent.width > available_width) || message.find(kBreakMarker) != std::wstring::npos) {
        return Wrap(message, available_width, line_gap, measure);
    }
    return MessageBoxLayout{message, extent.width, extent.height + line_gap * CountLineFeeds(message)};
}

}  // namespace velmo::app
