#pragma once

#include <cstdint>

namespace velmo::service {

// What a service request ended with: a category in the low 16 bits of the
// code and a detail in the high 16 bits. Whether it counts as success depends
// on the request (a bare (0, 0) is success for a gadget update but a
// reply without any known phrase for a sign-up), so the request says so.
class Outcome {
public:
    static constexpr Outcome Success(std::uint16_t category, std::uint16_t detail) {
        return Outcome(category, detail, true);
    }
    static constexpr Outcome Failure(std::uint16_t category, std::uint16_t detail) {
        return Outcome(category, detail, false);
    }

    constexpr std::uint32_t Code() const { return static_cast<std::uint32_t>(detail_) << 16 | category_; }
    constexpr std::uint16_t Category() const { return category_; }
    constexpr std::uint16_t Detail() const { return detail_; }
    constexpr bool Succeeded() const { return succeeded_; }

    friend constexpr bool operator==(const Outcome&, const Outcome&) = default;

private:
    constexpr Outcome(std::uint16_t category, std::uint16_t detail, bool succeeded)
        : category_(category), detail_(detail), succeeded_(succeeded) {}

    std::uint16_t category_;
    std::uint16_t detail_;
    bool succeeded_;
};

}  // namespace velmo::service
