#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace velmo::test {

struct ZipMember {
    std::string name;  // stored as given, byte for byte
    std::string data;
    bool deflated = true;
};

// The bytes of a ZIP archive that holds `members` in this order, each local
// header at once followed by its data.
std::string ZipArchive(const std::vector<ZipMember>& members);

// The size of a member's local header, which its data follows.
std::size_t LocalHeaderSize(const ZipMember& member);

}  // namespace velmo::test
