#include "win/folder_tree.h"

#include <string_view>

namespace velmo::win {
namespace {

bool IsDotEntry(std::wstring_view name) { return name == L"." || name == L".."; }

}  // namespace

std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder) {
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found{};
    HANDLE find = FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        if (!IsDotEntry(found.cFileName)) {
            entries.push_back(FolderEntry{found.cFileName, found.dwFileAttributes});
        }
    } while (FindNextFileW(find, &found));
    FindClose(find);
    return entries;
}

bool IsLink(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

void RemoveTree(const std::filesystem::path& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return;
    }
    const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (folder && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
        for (const FolderEntry& entry : ListFolder(path)) {
            RemoveTree(path / entry.name);
        }
    }
    // Both remove a link itself, never what it points to.
    if (folder) {
        RemoveDirectoryW(path.c_str());
    } else {
        DeleteFileW(path.c_str());
    }
}

}  // namespace velmo::win
