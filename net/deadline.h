#pragma once

#include <algorithm>
#include <chrono>

namespace velmo::net {

// One limit shared by several waits, such as those of a handshake: each
// wait gets what is left of it.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit) : end_(std::chrono::steady_clock::now() + limit) {}

    std::chrono::milliseconds Left() const {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
        return std::max(left, std::chrono::milliseconds(0));
    }

private:
    std::chrono::steady_clock::time_point end_;
};

}  // namespace velmo::net
