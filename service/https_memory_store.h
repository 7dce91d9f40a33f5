#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The platform's side of the HTTPS memory (https_memory.h): its entries as
// stored, unchecked.
namespace velmo::service {

// No entries for a memory not written yet; nothing at all for one that is
// there but cannot be read (access denied, a read error, no text).
std::optional<std::vector<std::string>> ReadHttpsEntries(const std::filesystem::path& memory);

// Replaces the entries, whole or not at all; false when it cannot.
bool WriteHttpsEntries(const std::filesystem::path& memory, const std::vector<std::string>& entries);

}  // namespace velmo::service
