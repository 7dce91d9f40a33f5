#include "collect/installed_chrome.h"

#include "driver/chrome_version.h"

namespace velmo::collect {

std::optional<int> InstalledChromeMajor() { return driver::FindInstalledChrome().Major(); }

}  // namespace velmo::collect
