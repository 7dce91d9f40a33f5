#include "collect/installed_chrome.h"

namespace velmo {

std::optional<int> InstalledChromeMajor() { return std::nullopt; }

}  // namespace velmo
