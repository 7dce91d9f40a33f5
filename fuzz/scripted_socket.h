#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The socket and TLS operations of the service client (net/socket.h,
// net/tls_session.h) played by a scripted analyzer service instead of the
// network, so that a fuzz target decides every byte and every read's size.
// Over TLS the script is the decrypted stream.
namespace velmo::fuzz {

// The ports the scripted service answers on, in plain HTTP and over TLS.
inline constexpr int kPlainPort = 80;
inline constexpr int kHttpsPort = 443;

struct ScriptedService {
    bool accepts = true;
    bool takes_request = true;
    // One read each, in order; none longer than a read's room.
    std::vector<std::string> chunks;
    // What every read after the last chunk gives: 0 (closed, or quiet for the
    // time limit) or negative (an error).
    std::ptrdiff_t end = 0;
    // Over TLS, whether an end of 0 is the service's close_notify rather
    // than a connection cut or gone quiet.
    bool close_notify = false;
};

// What the client did with its connection to one port.
struct ScriptedExchange {
    int opened = 0;
    int closed = 0;
    std::string request;
    std::size_t chunks_read = 0;
    int reads_after_end = 0;
};

// The services that the next request reaches: on the plain port, and over
// TLS on the HTTPS port, where nothing listens without one.
void Script(ScriptedService plain, std::optional<ScriptedService> tls = std::nullopt);
const ScriptedExchange& LastExchange();
const ScriptedExchange& TlsExchange();

// The reply of the last exchange on the plain port, or over TLS, as a client
// keeps it that stores each read whole while the reply stays below `limit`
// bytes, and drops the first read that would reach it and every read after
// it.
std::string KeptReply(std::size_t limit);
std::string KeptTlsReply(std::size_t limit);

// One port's part of a fuzz input: a line of settings, then the reply. The
// settings are numbers, the sizes of the reads in turn (repeated as needed,
// 10240 when none are given), and words: "x<N>" repeats the reply N times (at
// most 64) to make it large, "refuse" refuses the connection (over TLS: the
// handshake fails), "deaf" fails the request's sending, "error" ends the
// reply with a read error instead of a close, "notify" ends it over TLS with
// the service's close_notify.
struct PortScript {
    ScriptedService service;
    std::string reply;
    std::vector<std::size_t> read_sizes;
};

// A script from a fuzz input: the plain port's part, then, from a line that
// starts with "@tls", the HTTPS port's part, whose settings go on after that
// mark; without one nothing listens on the HTTPS port. Either settings line
// may also say "remembered" (the host was seen speaking HTTPS before) or
// "unreadable" (the memory of such hosts cannot be read).
struct ScriptInput {
    PortScript plain;
    std::optional<PortScript> tls;
    bool remembered = false;
    bool unreadable_memory = false;
};
ScriptInput ParseScript(std::string_view input);

// Cuts `bytes` into the reads of the script's sizes, in turn.
void AppendReads(std::vector<std::string>& reads, std::string_view bytes, const std::vector<std::size_t>& sizes);

}  // namespace velmo::fuzz
