#pragma once

#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

// Folder walking that never passes through a junction or symbolic link.
// std::filesystem is not used for it: this toolchain's library reads a
// link's target where it should read the link, so its remove_all can walk
// into a junction and delete what the junction points to.
namespace velmo::win {

struct FolderEntry {
    // As the system names it, unconverted: a name need not be valid UTF-16.
    std::wstring name;
    DWORD attributes = 0;
};

// What `folder` holds, without "." and ".."; empty when it cannot be read.
std::vector<FolderEntry> ListFolder(const std::filesystem::path& folder);

// True when `path` itself is a junction, symbolic link or other reparse
// point; false when it is anything else or does not exist.
bool IsLink(const std::filesystem::path& path);

// Deletes `path` and all it holds. A link met on the way, or `path` itself
// being one, is removed as a link; nothing it points to is touched.
void RemoveTree(const std::filesystem::path& path);

}  // namespace velmo::win
