#include "fuzz/scripted_socket.h"

#include <cstring>

#include "fuzz/fuzz_check.h"
#include "service/socket.h"

namespace velmo::fuzz {
namespace {

constexpr net::SocketHandle kTheSocket = 7;

ScriptedService service;
ScriptedExchange exchange;

void RequireTheSocket(net::SocketHandle socket) {
    FUZZ_CHECK(socket == kTheSocket && exchange.opened == 1 && exchange.closed == 0, "only the open socket is used");
}

}  // namespace

void Script(ScriptedService next) {
    service = std::move(next);
    exchange = ScriptedExchange{};
}

const ScriptedExchange& LastExchange() { return exchange; }

}  // namespace velmo::fuzz

namespace velmo::net {

using fuzz::exchange;
using fuzz::service;

bool StartSocketLibrary() { return true; }

void StopSocketLibrary() {}

SocketHandle CreateStreamSocket() {
    FUZZ_CHECK(exchange.opened == 0, "one connection per request");
    ++exchange.opened;
    return fuzz::kTheSocket;
}

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host) {
    if (host == "127.0.0.1") return 0x0100007F;
    return std::nullopt;
}

std::optional<Ipv4Address> ResolveIpv4(const std::string&) { return std::nullopt; }

bool ConnectWithin(SocketHandle socket, Ipv4Address, int, std::chrono::milliseconds) {
    fuzz::RequireTheSocket(socket);
    return service.accepts;
}

std::ptrdiff_t SendWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds) {
    fuzz::RequireTheSocket(socket);
    FUZZ_CHECK(service.accepts && exchange.request.empty(), "one request, on an accepted connection");
    if (!service.takes_request) return -1;
    exchange.request = bytes;
    return static_cast<std::ptrdiff_t>(bytes.size());
}

std::ptrdiff_t ReceiveWithin(SocketHandle socket, char* chunk, std::size_t size, std::chrono::milliseconds) {
    fuzz::RequireTheSocket(socket);
    FUZZ_CHECK(!exchange.request.empty(), "the reply is read after the request was sent");
    if (exchange.chunks_read == service.chunks.size()) {
        ++exchange.reads_after_end;
        return service.end;
    }
    const std::string& next = service.chunks[exchange.chunks_read++];
    FUZZ_CHECK(next.size() <= size, "a read has room for a whole chunk");
    std::memcpy(chunk, next.data(), next.size());
    return static_cast<std::ptrdiff_t>(next.size());
}

bool ShutdownAndWait(SocketHandle socket, std::chrono::milliseconds) {
    fuzz::RequireTheSocket(socket);
    return true;
}

bool CloseSocket(SocketHandle socket) {
    fuzz::RequireTheSocket(socket);
    ++exchange.closed;
    return true;
}

}  // namespace velmo::net
