// The reading of the analyzer service's reply, fed any bytes in any reads
// (input: the plain part of a script, see ParseScript), once as they come and once framed behind a status
// line and a length header that announces exactly those bytes, with more
// bytes waiting after them; each in plain HTTP and as the decrypted stream
// over TLS, which is read the same way. The kept reply is the reads before the first
// that would not fit, whole, always below the buffer's size; a read after
// the reply's end never comes; reading stops early only at an announced
// length, and exactly there.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/scripted_socket.h"
#include "service/service_connection.h"

namespace {

using namespace velmo;
using namespace velmo::service;
using std::chrono::milliseconds;

constexpr milliseconds kLimit{15000};
constexpr std::string_view kWaitingAfterTheBody = "HTTP/1.1 200 OK\r\n\r\nSuccess";

struct Channel {
    bool tls;
    const fuzz::ScriptedExchange& (*exchange)();
    std::string (*kept)(std::size_t limit);
};
constexpr Channel kChannels[] = {{false, fuzz::LastExchange, fuzz::KeptReply},
                                 {true, fuzz::TlsExchange, fuzz::KeptTlsReply}};

std::string ReceiveOn(const Channel& channel, fuzz::ScriptedService service) {
    ServiceConnection connection;
    const HostLookup lookup("127.0.0.1");
    if (channel.tls) {
        fuzz::Script({}, std::move(service));
        FUZZ_CHECK(connection.OpenTls(lookup, fuzz::kHttpsPort, kLimit), "the scripted service speaks TLS");
    } else {
        fuzz::Script(std::move(service));
        FUZZ_CHECK(connection.Open(lookup, fuzz::kPlainPort, kLimit), "the scripted service accepts");
    }
    FUZZ_CHECK(connection.Send("GET /gadgetsupdate.php?a0=28 HTTP/1.1\r\n\r\n", kLimit) > 0, "the request is sent");
    std::string reply;
    const std::size_t kept = connection.Receive(reply, kLimit);
    connection.Shutdown(milliseconds(0));
    connection.Close();

    const fuzz::ScriptedExchange& exchange = channel.exchange();
    FUZZ_CHECK(kept == reply.size() && kept < kReplyBufferSize, "the kept reply stays below the buffer's size");
    FUZZ_CHECK(reply == channel.kept(kReplyBufferSize), "reads are kept whole until one does not fit, none after it");
    FUZZ_CHECK(exchange.reads_after_end <= 1, "nothing is read after the reply's end");
    FUZZ_CHECK(exchange.closed == 1, "the connection is closed once");
    return reply;
}

// A header end and a length header whose number, at the first digit after
// it, is not 0.
bool AnnouncesLength(std::string_view text) {
    const std::size_t marker = text.find("Content-Length:");
    if (marker == std::string_view::npos || text.find("\r\n\r\n") == std::string_view::npos) {
        return false;
    }
    const std::size_t first = text.find_first_of("0123456789", marker);
    if (first == std::string_view::npos) {
        return false;
    }
    const std::string_view number = text.substr(first, text.find_first_not_of("0123456789", first) - first);
    return number.find_first_not_of('0') != std::string_view::npos;
}

void ReadsAsTheRulesSay(const Channel& channel, const fuzz::PortScript& script) {
    const std::string reply = ReceiveOn(channel, script.service);
    const fuzz::ScriptedExchange& raw = channel.exchange();
    if (raw.chunks_read < script.service.chunks.size()) {
        FUZZ_CHECK(AnnouncesLength(ReplyText(reply)), "a reply is read to its end unless a length was announced");
    } else if (!AnnouncesLength(ReplyText(reply))) {
        FUZZ_CHECK(raw.reads_after_end == 1, "a reply without an announced length is read until it ends");
    }

    // The same bytes as the body of a reply that announces their length.
    const std::string header = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(script.reply.size()) + "\r\n\r\n";
    fuzz::ScriptedService framed = script.service;
    framed.chunks.clear();
    fuzz::AppendReads(framed.chunks, header + script.reply, script.read_sizes);
    const std::size_t message_reads = framed.chunks.size();
    framed.chunks.emplace_back(kWaitingAfterTheBody);
    const std::string framed_reply = ReceiveOn(channel, framed);

    const std::size_t message_size = header.size() + script.reply.size();
    if (!script.reply.empty() && message_size < kReplyBufferSize) {
        FUZZ_CHECK(framed_reply.size() == message_size && channel.exchange().chunks_read == message_reads,
                   "an announced body that fits ends the reading at its last byte");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::PortScript script = fuzz::ParseScript(std::string_view(reinterpret_cast<const char*>(data), size)).plain;
    script.service.accepts = true;
    script.service.takes_request = true;
    for (const Channel& channel : kChannels) {
        ReadsAsTheRulesSay(channel, script);
    }
    return 0;
}
