#include "collect/installed_chrome.h"

#include "driver/chrome_version.h"

namespace velmo::collect {

std::optional<int> InstalledChromeMajor() {
    const auto version = driver::FindInstalledChrome().version;
    return version ? std::optional(version->Major()) : std::nullopt;
}

}  // namespace velmo::collect
