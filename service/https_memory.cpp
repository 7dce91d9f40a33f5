#include "service/https_memory.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "service/https_memory_store.h"

namespace velmo::service {
namespace {

constexpr std::size_t kLongestHostName = 253;

std::string Lowered(std::string_view host) {
    std::string lowered(host);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

// A host name or dotted address in lower case.
bool IsHostEntry(std::string_view entry) {
    return !entry.empty() && entry.size() <= kLongestHostName && std::all_of(entry.begin(), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    });
}

std::vector<std::string> RememberedHosts(const std::filesystem::path& memory) {
    std::vector<std::string> hosts;
    for (const std::string& entry : ReadHttpsEntries(memory)) {
        if (std::string host = Lowered(entry); IsHostEntry(host)) {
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
    return !memory.empty() && Holds(RememberedHosts(memory), Lowered(host));
}

void RememberHttps(const std::filesystem::path& memory, std::string_view host) {
    const std::string entry = Lowered(host);
    if (memory.empty() || !IsHostEntry(entry)) {
        return;
    }
    std::vector<std::string> hosts = RememberedHosts(memory);
    if (!Holds(hosts, entry)) {
        hosts.push_back(entry);
        WriteHttpsEntries(memory, hosts);
    }
}

}  // namespace velmo::service
