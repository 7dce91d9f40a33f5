#include "driver/driver_index.h"

#include <picojson.h>

namespace velmo::driver {
namespace {

const picojson::value* Member(const picojson::value& object, const std::string& name) {
    if (!object.is<picojson::object>()) {
        return nullptr;
    }
    const auto& members = object.get<picojson::object>();
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

std::optional<std::string> Text(const picojson::value* value) {
    if (!value || !value->is<std::string>()) {
        return std::nullopt;
    }
    return value->get<std::string>();
}

}  // namespace

std::optional<DriverDownload> FindDriverDownload(std::string_view index_json, int major) {
    picojson::value index;
    if (!picojson::parse(index, std::string(index_json)).empty()) {
        return std::nullopt;
    }
    const picojson::value* milestones = Member(index, "milestones");
    const picojson::value* milestone = milestones ? Member(*milestones, std::to_string(major)) : nullptr;
    if (!milestone) {
        return std::nullopt;
    }
    const auto version_text = Text(Member(*milestone, "version"));
    const auto version = version_text ? ParseVersion(*version_text) : std::nullopt;
    if (!version || version->Major() != major) {
        return std::nullopt;
    }
    const picojson::value* downloads = Member(*milestone, "downloads");
    const picojson::value* drivers = downloads ? Member(*downloads, "chromedriver") : nullptr;
    if (!drivers || !drivers->is<picojson::array>()) {
        return std::nullopt;
    }
    for (const picojson::value& entry : drivers->get<picojson::array>()) {
        if (Text(Member(entry, "platform")) == "win64") {
            const auto url = Text(Member(entry, "url"));
            return url ? std::optional(DriverDownload{*version, *url}) : std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace velmo::driver
