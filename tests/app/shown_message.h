#pragma once

#include <chrono>
#include <functional>
#include <string>

namespace velmo::test {

// Runs `show`, which puts up a message box in its modal loop on this thread,
// while a helper thread waits for the box, reads its text and closes it.
// Returns the text; empty when no box came within the timeout.
std::wstring MessageShownBy(const std::function<void()>& show,
                            std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

}  // namespace velmo::test
