#include "fuzz/scripted_socket.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "fuzz/fuzz_check.h"
#include "net/socket.h"
#include "net/tls_session.h"
#include "service/service_connection.h"

namespace velmo::fuzz {

using service::kReadChunkSize;

namespace {

constexpr net::SocketHandle kFirstSocket = 7;

// One port's script and what the client did on it.
struct Port {
    ScriptedService service;
    ScriptedExchange exchange;
    bool listening = false;
};

Port plain_port;
Port https_port;
// Each socket made for the request, in order, and the port it connected to.
std::vector<Port*> sockets;

Port& PortOf(net::SocketHandle socket) {
    FUZZ_CHECK(socket >= kFirstSocket && socket - kFirstSocket < sockets.size(), "only a socket made is used");
    Port* port = sockets[socket - kFirstSocket];
    FUZZ_CHECK(port != nullptr && port->exchange.closed == 0,
               "only a socket that has tried to connect is used, until it is closed");
    return *port;
}

std::string Kept(const Port& port, std::size_t limit) {
    std::string kept;
    for (std::size_t i = 0; i < port.exchange.chunks_read && kept.size() + port.service.chunks[i].size() < limit; ++i) {
        kept += port.service.chunks[i];
    }
    return kept;
}

}  // namespace

void Script(ScriptedService plain, std::optional<ScriptedService> tls) {
    plain_port = Port{std::move(plain), {}, true};
    https_port = Port{tls.value_or(ScriptedService{}), {}, tls.has_value()};
    sockets.clear();
}

const ScriptedExchange& LastExchange() { return plain_port.exchange; }

const ScriptedExchange& TlsExchange() { return https_port.exchange; }

std::string KeptReply(std::size_t limit) { return Kept(plain_port, limit); }

std::string KeptTlsReply(std::size_t limit) { return Kept(https_port, limit); }

void AppendReads(std::vector<std::string>& reads, std::string_view bytes, const std::vector<std::size_t>& sizes) {
    for (std::size_t turn = 0; !bytes.empty(); ++turn) {
        const std::size_t size = sizes.empty() ? kReadChunkSize : sizes[turn % sizes.size()];
        reads.emplace_back(bytes.substr(0, size));
        bytes.remove_prefix(reads.back().size());
    }
}

namespace {

// One port's part; the words that belong to the whole script go to it.
PortScript ParsePort(std::string_view part, ScriptInput& script) {
    constexpr std::size_t kMostRepeats = 64;
    const std::size_t line_end = std::min(part.find('\n'), part.size());
    std::string_view settings = part.substr(0, line_end);
    const std::string_view reply = part.substr(std::min(line_end + 1, part.size()));

    PortScript port;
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
            port.read_sizes.push_back(std::clamp<std::size_t>(number, 1, kReadChunkSize));
        } else if (word == "refuse") {
            port.service.accepts = false;
        } else if (word == "deaf") {
            port.service.takes_request = false;
        } else if (word == "error") {
            port.service.end = -1;
        } else if (word == "notify") {
            port.service.close_notify = true;
        } else if (word == "remembered") {
            script.remembered = true;
        } else if (word == "unreadable") {
            script.unreadable_memory = true;
        }
    }
    for (std::size_t i = 0; i < repeats; ++i) {
        port.reply += reply;
    }
    AppendReads(port.service.chunks, port.reply, port.read_sizes);
    return port;
}

}  // namespace

ScriptInput ParseScript(std::string_view input) {
    constexpr std::string_view kTlsMark = "\n@tls";
    const std::size_t mark = input.find(kTlsMark);
    ScriptInput script;
    script.plain = ParsePort(input.substr(0, mark), script);
    if (mark != std::string_view::npos) {
        script.tls = ParsePort(input.substr(mark + kTlsMark.size()), script);
    }
    return script;
}

}  // namespace velmo::fuzz

namespace velmo::net {

using fuzz::PortOf;

SocketHandle CreateStreamSocket() {
    FUZZ_CHECK(fuzz::sockets.size() < 2, "one connection for the HTTPS attempt and one in plain HTTP at most");
    fuzz::sockets.push_back(nullptr);
    return fuzz::kFirstSocket + fuzz::sockets.size() - 1;
}

std::optional<Ipv4Address> ParseDottedIpv4(const std::string& host) {
    if (host == "127.0.0.1") {
        return 0x0100007F;
    }
    return std::nullopt;
}

std::optional<Ipv4Address> ResolveIpv4(const std::string&) { return std::nullopt; }

bool ConnectWithin(SocketHandle socket, Ipv4Address, int port, std::chrono::milliseconds) {
    FUZZ_CHECK(socket >= fuzz::kFirstSocket && socket - fuzz::kFirstSocket < fuzz::sockets.size() &&
                   fuzz::sockets[socket - fuzz::kFirstSocket] == nullptr,
               "a new socket connects once");
    FUZZ_CHECK(port == fuzz::kPlainPort || port == fuzz::kHttpsPort, "the request goes to one of the service's ports");
    fuzz::Port& reached = port == fuzz::kPlainPort ? fuzz::plain_port : fuzz::https_port;
    FUZZ_CHECK(reached.exchange.opened == 0, "one connection per port and request");
    ++reached.exchange.opened;
    fuzz::sockets[socket - fuzz::kFirstSocket] = &reached;
    return reached.listening && reached.service.accepts;
}

std::ptrdiff_t SendWithin(SocketHandle socket, std::string_view bytes, std::chrono::milliseconds) {
    fuzz::Port& port = PortOf(socket);
    FUZZ_CHECK(port.service.accepts && port.exchange.request.empty(), "one request, on an accepted connection");
    if (!port.service.takes_request) {
        return -1;
    }
    port.exchange.request = bytes;
    return static_cast<std::ptrdiff_t>(bytes.size());
}

std::ptrdiff_t ReceiveWithin(SocketHandle socket, char* chunk, std::size_t size, std::chrono::milliseconds) {
    fuzz::Port& port = PortOf(socket);
    FUZZ_CHECK(!port.exchange.request.empty(), "the reply is read after the request was sent");
    if (port.exchange.chunks_read == port.service.chunks.size()) {
        ++port.exchange.reads_after_end;
        return port.service.end;
    }
    const std::string& next = port.service.chunks[port.exchange.chunks_read++];
    FUZZ_CHECK(next.size() <= size, "a read has room for a whole chunk");
    std::memcpy(chunk, next.data(), next.size());
    return static_cast<std::ptrdiff_t>(next.size());
}

bool ShutdownAndWait(SocketHandle socket, std::chrono::milliseconds) {
    PortOf(socket);
    return true;
}

bool CloseSocket(SocketHandle socket) {
    ++PortOf(socket).exchange.closed;
    return true;
}

// The script plays the decrypted stream: the session only checks that it
// runs on the HTTPS port's connection.
struct TlsSession::State {
    SocketHandle socket;
};

TlsSession::TlsSession(std::unique_ptr<State> state) : state_(std::move(state)) {}

TlsSession::~TlsSession() = default;

std::unique_ptr<TlsSession> TlsSession::Start(SocketHandle socket, const std::string&, std::chrono::milliseconds) {
    FUZZ_CHECK(&PortOf(socket) == &fuzz::https_port, "TLS runs on the HTTPS port only");
    return std::unique_ptr<TlsSession>(new TlsSession(std::make_unique<State>(State{socket})));
}

std::ptrdiff_t TlsSession::SendWithin(std::string_view bytes, std::chrono::milliseconds limit) {
    return net::SendWithin(state_->socket, bytes, limit);
}

std::ptrdiff_t TlsSession::ReceiveWithin(char* chunk, std::size_t size, std::chrono::milliseconds limit) {
    return net::ReceiveWithin(state_->socket, chunk, size, limit);
}

bool TlsSession::CloseNotified() const {
    const fuzz::Port& port = PortOf(state_->socket);
    return port.service.close_notify && port.service.end == 0 && port.exchange.reads_after_end > 0;
}

bool TlsSession::SendCloseNotify(std::chrono::milliseconds) {
    PortOf(state_->socket);
    return true;
}

}  // namespace velmo::net
