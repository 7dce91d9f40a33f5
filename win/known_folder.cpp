#include "win/known_folder.h"

namespace velmo::win {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
    PWSTR folder = nullptr;
    std::filesystem::path path;
    if (SHGetKnownFolderPath(id, 0, nullptr, &folder) == S_OK) {
        path = folder;
    }
    CoTaskMemFree(folder);
    return path;
}

}  // namespace velmo::win
