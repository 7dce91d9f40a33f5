#pragma once

#include <array>
#include <span>
#include <string_view>

namespace velmo::collect {

// The steps of each job in the order they run, under the names both runners
// show: the command-line runner prints them, the wait window shows them by
// number. A step that a job passes over keeps its number.
inline constexpr std::array<std::string_view, 10> kSignUpJobSteps{
    "Start the browser session",
    "Open the sign-in page",
    "Open the sign-in form",
    "Sign in",
    "Manager ID",
    "Profile page",
    "Name",
    "Nation",
    "Email",
    "Send the sign-up request",
};

inline constexpr std::array<std::string_view, 26> kGadgetJobSteps{
    "Start the browser session",
    "Open the sign-in page",
    "Open the sign-in form",
    "Sign in",
    "Next race",
    "Manager ID",
    "Driver and technical director IDs",
    "Division and group",
    "Practice page",
    "Weather forecast view",
    "Weather forecast",
    "Profile page",
    "Tyre supplier",
    "Driver page",
    "Driver skills view",
    "Driver skills",
    "Car page",
    "Car parts",
    "Staff page",
    "Staff",
    "Facilities page",
    "Facilities",
    "Technical director page",
    "Technical director skills view",
    "Technical director skills",
    "Upload to the analyzer service",
};

// The steps of collecting alone, without the upload.
inline constexpr std::span<const std::string_view> kGadgetCollectSteps =
    std::span(kGadgetJobSteps).first<kGadgetJobSteps.size() - 1>();

}  // namespace velmo::collect
