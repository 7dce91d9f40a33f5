// What the HTTPS attempt adds to a service request, against services on this
// computer: the request in plain HTTP alone; the same over TLS to a local TLS
// service, handshake and certificate checks included; and the fallback's cost
// for a service without HTTPS, whose HTTPS port refuses the connection. (A
// port that drops the connection silently costs the attempt's connect limit,
// 5 s, by design.) Figures come from the longer run of scripts/benchmark.
#include <openssl/ssl.h>

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "service/https_first.h"
#include "tests/support/fake_analyzer_service.h"
#include "tests/support/loopback_listener.h"

namespace {

using namespace velmo;

constexpr char kReply[] = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nSuccess";
constexpr char kQuery[] = "a0=28&a1=1234";

std::filesystem::path Certificates() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() / "test-certificates";
}

// A TLS service in this process, with the trusted test certificate: it
// reads each request's header and answers with the success phrase, then
// closes with close_notify, one connection at a time.
class LocalTlsService {
public:
    LocalTlsService() : context_(SSL_CTX_new(TLS_server_method())) {
        const std::string certificate = (Certificates() / "trusted.crt").string();
        const std::string key = (Certificates() / "trusted.key").string();
        if (context_ == nullptr || SSL_CTX_use_certificate_file(context_, certificate.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_use_PrivateKey_file(context_, key.c_str(), SSL_FILETYPE_PEM) != 1) {
            throw std::runtime_error("the TLS service has no certificate");
        }
        thread_ = std::thread([this] { Serve(); });
    }
    ~LocalTlsService() {
        stopping_ = true;
        thread_.join();
        SSL_CTX_free(context_);
    }
    LocalTlsService(const LocalTlsService&) = delete;
    LocalTlsService& operator=(const LocalTlsService&) = delete;

    int port() const { return listener_.port(); }

private:
    void Serve() {
        while (!stopping_) {
            const test::OwnedSocket connection = listener_.Accept(std::chrono::milliseconds(20));
            if (!connection) {
                continue;
            }
            SSL* ssl = SSL_new(context_);
            SSL_set_fd(ssl, static_cast<int>(connection.Get()));
            if (SSL_accept(ssl) == 1) {
                std::string request;
                char chunk[4096];
                int read = 0;
                while (request.find("\r\n\r\n") == std::string::npos &&
                       (read = SSL_read(ssl, chunk, sizeof chunk)) > 0) {
                    request.append(chunk, read);
                }
                SSL_write(ssl, kReply, sizeof kReply - 1);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
        }
    }

    SSL_CTX* context_;
    test::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

void Exchange(benchmark::State& state, const service::ServiceEndpoint& endpoint) {
    const auto counts = [](std::string_view reply) { return reply.find("Success") != std::string_view::npos; };
    for (auto _ : state) {
        if (!service::ExchangeHttpsFirst(endpoint, "gadgetsupdate.php", kQuery, service::kGadgetUpdateLimits, counts)) {
            state.SkipWithError("no reply");
            return;
        }
    }
}

// Nothing is remembered (no memory), so each request takes the same way.
service::ServiceEndpoint Endpoint(int plain_port, int https_port) {
    return service::ServiceEndpoint{"localhost", plain_port, std::nullopt, https_port, {}};
}

void PlainHttpAlone(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    Exchange(state, Endpoint(plain.port(), 0));
}

void HttpsToALocalService(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    const LocalTlsService tls;
    Exchange(state, Endpoint(plain.port(), tls.port()));
}

void FallbackFromARefusedHttpsPort(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    Exchange(state, Endpoint(plain.port(), test::RefusedPort()));
}

BENCHMARK(PlainHttpAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HttpsToALocalService)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FallbackFromARefusedHttpsPort)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
