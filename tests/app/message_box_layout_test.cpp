/*
 * Checks how LayOutMessageBox breaks a message into lines and what size it reports, with a fake
 * text measurer in place of a real font. Each LayoutCase goes through the one parameterised test,
 * which compares the broken text, the width and the height. FixedWidth keeps the expected sizes
 * easy to work out by hand: "aaa bbb" is 7 characters, so 70 pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/message_box_layout.h"

namespace velmo::test {
namespace {

using app::LayOutMessageBox;
using app::TextExtent;

constexpr int kLineGap = 5;

// Every character 10 pixels wide, every line 13 pixels high.
TextExtent FixedWidth(const std::wstring& text) {
    int widest = 0;
    // Starts at one, so empty text still has the height of one line, 13, with width 0.
    int lines = 1;
    int current = 0;
    for (const wchar_t c : text) {
        if (c == L'\n') {
            ++lines;
            current = 0;
        } else {
            // Spaces count too, so a kept trailing space shows in the width: "one " gives 40.
            widest = std::max(widest, ++current * 10);
        }
    }
    return TextExtent{widest, 13 * lines};
}

struct LayoutCase {
    const char* name;
    std::wstring message;
    int available;
    std::wstring text;
    int width;
    int height;
};

class MessageBoxLayoutTest : public testing::TestWithParam<LayoutCase> {};

TEST_P(MessageBoxLayoutTest, WrapsAtWordsAndCountsTheGaps) {
    const LayoutCase& c = GetParam();
    // The layout adds the gap, not FixedWidth: two wrapped lines come to 2 * 13 + 5 = 31 pixels.
    const app::MessageBoxLayout layout = LayOutMessageBox(c.message, c.available, kLineGap, FixedWidth);
    EXPECT_TRUE(layout.text == c.text);
    EXPECT_EQ(layout.text_width, c.width);
    EXPECT_EQ(layout.text_height, c.height);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageBoxLayoutTest,
    testing::Values(
        LayoutCase{"fits", L"An error occurred.", 300, L"An error occurred.", 180, 13},
        LayoutCase{"wraps", L"aaa bbb ccc ddd", 70, L"aaa bbb\nccc ddd", 70, 31},
        LayoutCase{"runs of spaces are one", L"aaa   bbb  ccc", 70, L"aaa bbb\nccc", 70, 31},
        LayoutCase{"forced break", L"one <nl> two", 300, L"one \ntwo", 40, 31},
        LayoutCase{"forced paragraph", L"one <nl> <nl> two", 300, L"one \n \ntwo", 40, 39},
        LayoutCase{"marker at the end", L"one <nl>", 300, L"one \n", 40, 31},
        LayoutCase{"wide word alone on its line", L"aa bbbbbbbbbb cc dd", 50, L"aa\nbbbbbbbbbb\ncc dd", 100, 49},
        LayoutCase{"line feeds counted once per pair", L"first\n \nsecond", 300, L"first\n \nsecond", 60, 49},
        LayoutCase{"consecutive line feeds count once", L"a\n\nb", 300, L"a\n\nb", 10, 44},
        LayoutCase{"no available width never wraps", L"aaa bbb ccc", 0, L"aaa bbb ccc", 110, 13},
        LayoutCase{"empty", L"", 300, L"", 0, 13}),
    [](const testing::TestParamInfo<LayoutCase>& info) {
        std::string name = info.param.name;
        // GoogleTest takes only letters, digits and underscores here, so "forced break" becomes
        // "forced_break".
        std::replace(name.begin(), name.end(), ' ', '_');
        return name;
    });

}  // namespace
}  // namespace velmo::test
