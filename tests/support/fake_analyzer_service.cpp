#include "tests/support/fake_analyzer_service.h"

namespace velmo::test {

using service::ServiceEndpoint;
using service::ServiceLimits;

namespace {

// How long the serving thread waits on a socket before it looks whether it
// is asked to stop.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// A reply chunk's send waits for room at most this long.
constexpr auto kSendLimit = std::chrono::seconds(10);

// One read from a socket that is readable: 0 is then the peer's close.
std::ptrdiff_t ReceiveReady(net::SocketHandle socket, char* chunk, std::size_t size) {
    return net::ReceiveWithin(socket, chunk, size, kPollInterval);
}

}  // namespace

FakeReply FullReply(std::string text) { return FakeReply{{std::move(text)}, std::chrono::milliseconds(0), true}; }

FakeAnalyzerService::FakeAnalyzerService(FakeReply reply) : reply_(std::move(reply)) {
    thread_ = std::thread([this] { Serve(); });
}

FakeAnalyzerService::~FakeAnalyzerService() {
    stopping_ = true;
    thread_.join();
}

ServiceEndpoint FakeAnalyzerService::Endpoint(const ServiceLimits& limits) const {
    return ServiceEndpoint{"127.0.0.1", port(), limits};
}

void FakeAnalyzerService::SetReply(FakeReply reply) {
    std::lock_guard lock(mutex_);
    reply_ = std::move(reply);
}

std::vector<std::string> FakeAnalyzerService::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::string FakeAnalyzerService::LastRequest() const {
    std::lock_guard lock(mutex_);
    return requests_.empty() ? std::string() : requests_.back();
}

void FakeAnalyzerService::Serve() {
    while (!stopping_) {
        if (const OwnedSocket connection = listener_.Accept(kPollInterval)) {
            Answer(connection.Get());
        }
    }
}

void FakeAnalyzerService::Answer(net::SocketHandle socket) {
    std::string request;
    char chunk[4096];
    while (!stopping_ && request.find("\r\n\r\n") == std::string::npos) {
        if (!ReadableWithin(socket, kPollInterval)) {
            continue;
        }
        const std::ptrdiff_t read = ReceiveReady(socket, chunk, sizeof chunk);
        if (read <= 0) {
            break;
        }
        request.append(chunk, read);
    }
    FakeReply reply;
    {
        std::lock_guard lock(mutex_);
        requests_.push_back(request);
        reply = reply_;
    }
    for (std::size_t i = 0; i < reply.chunks.size() && !stopping_; ++i) {
        if (i > 0) {
            std::this_thread::sleep_for(reply.pause);
        }
        net::SendWithin(socket, reply.chunks[i], kSendLimit);
    }
    if (reply.reset_after_reply) {
        ResetOnClose(socket);
        return;
    }
    // Both endings wait for the client's close, so that a client that shuts
    // down gracefully is not reset; closing early only sends our side's end.
    if (reply.close_after_reply) {
        ShutdownSending(socket);
    }
    while (!stopping_) {
        if (ReadableWithin(socket, kPollInterval) && ReceiveReady(socket, chunk, sizeof chunk) <= 0) {
            break;
        }
    }
}

int RefusedPort() {
    // Nothing listens on the port once its listener has gone.
    return LoopbackListener().port();
}

}  // namespace velmo::test
