#include "collect/installed_chrome.h"

namespace velmo::collect {

std::optional<int> InstalledChromeMajor() { return std::nullopt; }

}  // namespace velmo::collect
