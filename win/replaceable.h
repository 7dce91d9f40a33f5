#pragma once

#include <atomic>

namespace velmo::win {

// A system function that a test may put a stand-in in place of, to see where
// a refusal by Windows (an antivirus program's, a policy's, an access
// list's) leads, which no test computer gives on its own.
template <typename Function>
class Replaceable {
public:
    explicit constexpr Replaceable(Function real) : real_(real), current_(real) {}
    Replaceable(const Replaceable&) = delete;
    Replaceable& operator=(const Replaceable&) = delete;

    Function Get() const { return current_.load(); }
    // Puts `stand_in` in place, or the real function for nullptr; the answer
    // is the one it replaces.
    Function Replace(Function stand_in) { return current_.exchange(stand_in ? stand_in : real_); }

private:
    const Function real_;
    std::atomic<Function> current_;
};

}  // namespace velmo::win
