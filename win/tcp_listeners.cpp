#include <winsock2.h>
#include <iphlpapi.h>
#include <ws2tcpip.h>

#include "win/tcp_listeners.h"

#include <algorithm>
#include <cstring>

namespace velmo::win {
namespace {

// Sockets come and go between asking for the size and reading the table.
constexpr int kTableTries = 4;

std::optional<std::vector<char>> ReadTable(ULONG family) {
    std::vector<char> table;
    DWORD size = 0;
    for (int tries = 0; tries < kTableTries; ++tries) {
        const DWORD result = GetExtendedTcpTable(table.empty() ? nullptr : table.data(), &size, FALSE, family,
                                                 TCP_TABLE_OWNER_PID_LISTENER, 0);
        if (result == NO_ERROR) {
            return table;
        }
        if (result != ERROR_INSUFFICIENT_BUFFER) {
            return std::nullopt;
        }
        table.resize(size);
    }
    return std::nullopt;
}

int PortOf(DWORD network_port) { return ntohs(static_cast<u_short>(network_port)); }

IpFamily FamilyOf(const MIB_TCPROW_OWNER_PID&) { return IpFamily::kIpv4; }
IpFamily FamilyOf(const MIB_TCP6ROW_OWNER_PID&) { return IpFamily::kIpv6; }

BoundTo AddressOf(const MIB_TCPROW_OWNER_PID& row) {
    if (row.dwLocalAddr == htonl(INADDR_LOOPBACK)) {
        return BoundTo::kLoopback;
    }
    return row.dwLocalAddr == htonl(INADDR_ANY) ? BoundTo::kAnyAddress : BoundTo::kOther;
}

BoundTo AddressOf(const MIB_TCP6ROW_OWNER_PID& row) {
    const UCHAR(&address)[16] = row.ucLocalAddr;
    if (std::memcmp(address, &in6addr_loopback, sizeof(address)) == 0) {
        return BoundTo::kLoopback;
    }
    return std::all_of(std::begin(address), std::end(address), [](UCHAR byte) { return byte == 0; })
               ? BoundTo::kAnyAddress
               : BoundTo::kOther;
}

// The rows of one family's table, as GetExtendedTcpTable wrote it.
template <typename Table>
void AppendRows(const std::vector<char>& bytes, std::vector<TcpListener>& listeners) {
    if (bytes.size() < sizeof(Table)) {
        return;
    }
    const auto* table = reinterpret_cast<const Table*>(bytes.data());
    for (DWORD i = 0; i < table->dwNumEntries; ++i) {
        const auto& row = table->table[i];
        listeners.push_back({FamilyOf(row), AddressOf(row), PortOf(row.dwLocalPort), row.dwOwningPid});
    }
}

}  // namespace

std::optional<std::vector<TcpListener>> ListeningSockets() {
    const auto ipv4 = ReadTable(AF_INET);
    const auto ipv6 = ReadTable(AF_INET6);
    if (!ipv4 || !ipv6) {
        return std::nullopt;
    }
    std::vector<TcpListener> listeners;
    AppendRows<MIB_TCPTABLE_OWNER_PID>(*ipv4, listeners);
    AppendRows<MIB_TCP6TABLE_OWNER_PID>(*ipv6, listeners);
    return listeners;
}

}  // namespace velmo::win
