#include "service/service_connection.h"

#include <algorithm>
#include <array>
#include <optional>

#include "net/deadline.h"

namespace velmo::service {
namespace {

constexpr std::string_view kLengthMarker = "Content-Length:";
constexpr std::string_view kHeaderEndMarker = "\r\n\r\n";
constexpr std::string_view kDigits = "0123456789";
constexpr net::Ipv4Address kAnyAddress = 0x00000000;
constexpr net::Ipv4Address kBroadcastAddress = 0xFFFFFFFF;

// The number after the length header; nothing while the header or the whole
// number has not arrived, since a number read while its digits trickle in
// would cut the reply short. `stored` counts the bytes kept, which go on past
// the text at a zero byte. A number beyond any storable reply is capped,
// since it can never be reached anyway.
std::optional<std::size_t> AnnouncedContentLength(std::string_view text, std::size_t stored) {
    const std::size_t marker = text.find(kLengthMarker);
    if (marker == std::string_view::npos) {
        return std::nullopt;
    }
    const std::size_t first = text.find_first_of(kDigits, marker + kLengthMarker.size());
    const std::size_t end = std::min(text.find_first_not_of(kDigits, first), text.size());
    if (first == std::string_view::npos || end == stored) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (std::size_t i = first; i < end; ++i) {
        length = std::min(length * 10 + static_cast<std::size_t>(text[i] - '0'), kReplyBufferSize);
    }
    return length;
}

// Offset of the first body byte for lines ending in CR LF: every non-empty
// line counts with two end bytes, the first empty line adds two more.
// Nothing while the header end has not arrived.
std::optional<std::size_t> HeaderLength(std::string_view text) {
    if (text.find(kHeaderEndMarker) == std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t offset = 0;
    while (offset < text.size()) {
        const std::size_t line_end = std::min(text.find_first_of("\r\n", offset), text.size());
        if (line_end == offset) {
            return offset + 2;
        }
        offset = line_end + 2;
    }
    return offset;
}

}  // namespace

ServiceConnection::~ServiceConnection() { Close(); }

bool ServiceConnection::Open(const HostLookup& lookup, int port, std::chrono::milliseconds time_limit) {
    Close();
    const net::Deadline deadline(time_limit);
    const std::optional<net::Ipv4Address> address = lookup.Address(time_limit);
    if (!address || *address == kAnyAddress || *address == kBroadcastAddress) {
        return false;
    }
    const net::SocketHandle socket = net::CreateStreamSocket();
    if (socket == net::kInvalidSocket) {
        return false;
    }
    socket_.store(socket);
    return net::ConnectWithin(socket, *address, port, deadline.Left());
}

bool ServiceConnection::OpenTls(const HostLookup& lookup, int port, std::chrono::milliseconds connect_limit) {
    const net::Deadline deadline(connect_limit);
    if (!Open(lookup, port, connect_limit)) {
        return false;
    }
    tls_ = net::TlsSession::Start(socket_.load(), lookup.host(), deadline.Left());
    return tls_ != nullptr;
}

std::ptrdiff_t ServiceConnection::Send(std::string_view bytes, std::chrono::milliseconds time_limit) {
    return tls_ ? tls_->SendWithin(bytes, time_limit) : net::SendWithin(socket_.load(), bytes, time_limit);
}

std::ptrdiff_t ServiceConnection::ReceiveChunk(char* chunk, std::size_t size, std::chrono::milliseconds time_limit) {
    return tls_ ? tls_->ReceiveWithin(chunk, size, time_limit)
                : net::ReceiveWithin(socket_.load(), chunk, size, time_limit);
}

std::size_t ServiceConnection::Receive(std::string& reply, std::chrono::milliseconds time_limit) {
    reply.clear();
    reply.reserve(kReplyBufferSize);
    reply_whole_ = false;
    std::array<char, kReadChunkSize> chunk{};
    std::optional<std::size_t> content_length;
    std::optional<std::size_t> header_length;
    // A shorter read after a dropped one would still fit, but keeping it
    // would splice the reply's end onto its beginning.
    bool full = false;
    for (;;) {
        const std::ptrdiff_t read = ReceiveChunk(chunk.data(), chunk.size(), time_limit);
        if (read <= 0) {
            reply_whole_ = read == 0 && tls_ && tls_->CloseNotified();
            break;
        }
        full = full || reply.size() + static_cast<std::size_t>(read) >= kReplyBufferSize;
        if (!full) {
            reply.append(chunk.data(), read);
        }
        if (!content_length) {
            content_length = AnnouncedContentLength(ReplyText(reply), reply.size());
        }
        if (!header_length) {
            header_length = HeaderLength(ReplyText(reply));
        }
        if (content_length.value_or(0) != 0 && header_length.value_or(0) != 0 &&
            reply.size() == *header_length + *content_length) {
            reply_whole_ = true;
            break;
        }
    }
    return reply.size();
}

bool ServiceConnection::Shutdown(std::chrono::milliseconds wait) {
    const net::SocketHandle socket = socket_.load();
    if (socket == net::kInvalidSocket) {
        return false;
    }
    if (tls_) {
        tls_->SendCloseNotify(wait);
    }
    return net::ShutdownAndWait(socket, wait);
}

bool ServiceConnection::Close() {
    tls_.reset();
    const net::SocketHandle socket = socket_.exchange(net::kInvalidSocket);
    return socket != net::kInvalidSocket && net::CloseSocket(socket);
}

}  // namespace velmo::service
