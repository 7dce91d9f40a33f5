#pragma once

#include <functional>
#include <string>

namespace velmo::app {

struct TextExtent {
    int width;
    int height;
};

// Measures a text as the window draws it: line feeds start new lines, the
// width is the widest line's, the height all lines'.
using MeasureText = std::function<TextExtent(const std::wstring&)>;

struct MessageBoxLayout {
    // What the window shows: the message, wrapped if it had to be.
    std::wstring text;
    int text_width;
    // Height of the text block including the gaps the painting adds.
    int text_height;
};

// Wraps a message at word boundaries to fit `available_width` pixels when it
// is wider, or when it holds the forced-break marker "<nl>". Each drawn line
// is followed by `line_gap` pixels beyond the line height.
MessageBoxLayout LayOutMessageBox(const std::wstring& message, int available_width, int line_gap,
                                  const MeasureText& measure);

}  // namespace velmo::app
