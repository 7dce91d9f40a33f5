#include "schedule/user_update_history.h"

#include "win/known_folder.h"

namespace velmo::schedule {

std::filesystem::path UserUpdateHistory() {
    const std::filesystem::path local = win::KnownFolder(FOLDERID_LocalAppData);
    if (local.empty()) {
        return {};
    }
    return local / L"VelmoAnalyzer" / L"update-history.txt";
}

}  // namespace velmo::schedule
