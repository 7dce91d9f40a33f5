#pragma once

#include <filesystem>
#include <string_view>

// The hosts seen speaking HTTPS, kept between runs so that no request ever
// reaches them in plain HTTP again. A memory lives at a place: on Windows a
// key under the current user, whose value HttpsServices lists the hosts
// (https_memory_win32.cpp); elsewhere a file, one host a line
// (https_memory_posix.cpp). Hosts are kept and compared in lower case and
// without a trailing dot. Entries are read as a hand or an editor may have
// left them: spaces, tabs and carriage returns around them and empty ones
// are passed over; an entry that is still no host name is ignored, and
// dropped at the next write. A memory that is there but cannot be read
// counts as holding every host, and is never rewritten.
namespace velmo::service {

// Both programs' place for the current user: on Windows their key,
// Software\VelmoAnalyzer; elsewhere $XDG_STATE_HOME/velmo-analyzer/https-services,
// with ~/.local/state for an unset variable, and empty without a home.
std::filesystem::path UserHttpsMemory();

// False for an empty place; true for a memory that cannot be read.
bool RemembersHttps(const std::filesystem::path& memory, std::string_view host);

// Adds the host. An empty place, a memory that cannot be read or written or
// a host that is no host name leaves the memory as it was.
void RememberHttps(const std::filesystem::path& memory, std::string_view host);

}  // namespace velmo::service
