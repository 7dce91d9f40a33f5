#pragma once

#include <stdexcept>

namespace velmo::collect {

// Thrown by a page step's body when the page does not show what the step
// expects (a count, a marker, a digit); the step frame treats it like any
// error of the WebDriver client.
class StepFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fails the attempt when the page does not show what the step needs.
inline void FailUnless(bool condition, const char* what) {
    if (!condition) {
        throw StepFailure(what);
    }
}

}  // namespace velmo::collect
