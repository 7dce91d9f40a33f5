#include "service/https_memory.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "service/https_memory_store.h"

namespace velmo::service {
namespace {

constexpr std::size_t kLongestHostName = 253;
// What an editor or a hand may leave around an entry.
constexpr std::string_view kBlanks = " \t\r";

// The host as it is kept and compared: lower case, without the trailing dot
// of a fully qualified name.
std::string HostKey(std::string_view host) {
    if (host.ends_with('.')) {
        host.remove_suffix(1);
    }
    std::string key(host);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

std::string EntryKey(std::string_view entry) {
    const std::size_t first = entry.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return HostKey(entry.substr(first, entry.find_last_not_of(kBlanks) - first + 1));
}

// A host name or dotted address as kept.
bool IsHostEntry(std::string_view entry) {
    return !entry.empty() && entry.size() <= kLongestHostName && std::all_of(entry.begin(), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

// Nothing when the memory cannot be read.
std::optional<std::vector<std::string>> RememberedHosts(const std::filesystem::path& memory) {
    const std::optional<std::vector<std::string>> entries = ReadHttpsEntries(memory);
    if (!entries) {
        return std::nullopt;
    }
    std::vector<std::string> hosts;
    for (const std::string& entry : *entries) {
        if (std::string host = EntryKey(entry); IsHostEntry(host)) {
            hosts.push_back(std::move(host));
        }
    }
    return hosts;
}

bool Holds(const std::vector<std::string>& hosts, const std::string& host) {
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

}  // namespace

bool RemembersHttps(const std::filesystem::path& memory, std::string_view host) {
    if (memory.empty()) {
        return false;
    }
    // A memory that cannot be read may hold any host: each is kept on HTTPS.
    const std::optional<std::vector<std::string>> hosts = RememberedHosts(memory);
    return !hosts || Holds(*hosts, HostKey(host));
}

void RememberHttps(const std::filesystem::path& memory, std::string_view host) {
    const std::string entry = HostKey(host);
    if (memory.empty() || !IsHostEntry(entry)) {
        return;
    }
    // Rewriting a memory that cannot be read would lose the hosts it holds.
    std::optional<std::vector<std::string>> hosts = RememberedHosts(memory);
    if (hosts && !Holds(*hosts, entry)) {
        hosts->push_back(entry);
        WriteHttpsEntries(memory, *hosts);
    }
}

}  // namespace velmo::service
