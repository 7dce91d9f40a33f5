#include "fuzz/scripted_socket.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "net/socket.h"
#include "service/service_connection.h"

namespace velmo::fuzz {

using service::kReadChunkSize;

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

std::string KeptReply(std::size_t limit) {
    std::string kept;
    for (std::size_t i = 0; i < exchange.chunks_read && kept.size() + service.chunks[i].size() < limit; ++i) {
        kept += service.chunks[i];
    }
    return kept;
}

void AppendReads(std::vector<std::string>& reads, std::string_view bytes, const std::vector<std::size_t>& sizes) {
    for (std::size_t turn = 0; !bytes.empty(); ++turn) {
        const std::size_t size = sizes.empty() ? kReadChunkSize : sizes[turn % sizes.size()];
        reads.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(reads.back().size());
    }
}

ScriptInput ParseScript(std::string_view input) {
    constexpr std::size_t kMostRepeats = 64;
    const std::size_t line_end = std::min(input.find('\n'), input.size());
    std::string_view settings = input.substr(0, line_end);
    const std::string_view reply = input.substr(std::min(line_end + 1, input.size()));

    ScriptInput script;
    std::size_t repeats = 1;
    while (!settings.empty()) {
        const std::size_t end = std::min(settings.find_first_of(", "), settings.size());
        const std::string_view word = settings.substr(0, end);
        settings.remove_prefix(std::min(end + 1, settings.size()));
        std::size_t number = 0;
        const bool repeat = word.starts_with("x");
        const std::string_view digits = repeat ? word.substr(1) : word;
        const char* const digits_end = digits.data() + digits.size();
        const bool is_number = !digits.empty() && std::from_chars(digits.data(), digits_end, number).ptr == digits_end;
        if (repeat && is_number) {
            repeats = std::clamp<std::size_t>(number, 1, kMostRepeats);
        } else if (is_number) {
            script.read_sizes.push_back(std::clamp<std::size_t>(number, 1, kReadChunkSize));
        } else if (word == "refuse") {
            script.service.accepts = false;
        } else if (word == "deaf") {
            script.service.takes_request = false;
        } else if (word == "error") {
            script.service.end = -1;
        }
    }
    for (std::size_t i = 0; i < repeats; ++i) {
        script.reply += reply;
    }
    AppendReads(script.service.chunks, script.reply, script.read_sizes);
    return script;
}

}  // namespace velmo::fuzz

namespace velmo::net {

using fuzz::exchange;
using fuzz::service;

SocketHandle CreateStreamSocket() {
    FUZZ_CHECK(exchange.opened == 0, "one connection per request");
    ++exchange.opened;
    return fuzz::kTheSocket;
}

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host) {
    if (host == "127.0.0.1") {
        return 0x0100007F;
    }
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
    if (!service.takes_request) {
        return -1;
    }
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
