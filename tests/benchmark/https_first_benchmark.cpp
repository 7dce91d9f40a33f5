// What the HTTPS attempt adds to a service request, against services on this
// computer: the request in plain HTTP alone; the same over TLS to a local TLS
// service, handshake and certificate checks included, with the system's whole
// trust store loaded as a player's computer has it; and the fallback's cost
// for a service without HTTPS, whose HTTPS port refuses the connection. (A
// port that drops the connection silently costs the attempt's connect limit,
// 5 s, by design.) Each figure counts only when the service it names served
// every request. Figures come from the longer run of scripts/benchmark.
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>

#include <benchmark/benchmark.h>

#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "service/https_first.h"
#include "tests/benchmark/benchmark_run.h"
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
    int served() const { return served_; }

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
                // Counted before the answer, which the client may have read
                // before this thread goes on.
                ++served_;
                SSL_write(ssl, kReply, sizeof kReply - 1);
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
        }
    }

    SSL_CTX* context_;
    test::LoopbackListener listener_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> served_{0};
    std::thread thread_;
};

// Runs the exchange until the figure is steady; `served` tells how many
// requests the service that the figure names has answered.
template <typename Served>
void Exchange(benchmark::State& state, const service::ServiceEndpoint& endpoint, const Served& served) {
    const auto counts = [](std::string_view reply) { return reply.find("Success") != std::string_view::npos; };
    for (auto _ : state) {
        if (!service::ExchangeHttpsFirst(endpoint, "gadgetsupdate.php", kQuery, service::kGadgetUpdateLimits, counts)) {
            state.SkipWithError("no reply");
            return;
        }
    }
    if (served() != static_cast<std::size_t>(state.iterations())) {
        state.SkipWithError("another service than the one measured answered");
    }
}

// Nothing is remembered (no memory), so each request takes the same way.
service::ServiceEndpoint Endpoint(int plain_port, int https_port) {
    return service::ServiceEndpoint{"localhost", plain_port, std::nullopt, https_port, {}};
}

void PlainHttpAlone(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    Exchange(state, Endpoint(plain.port(), 0), [&] { return plain.Requests().size(); });
}

void HttpsToALocalService(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    const LocalTlsService tls;
    Exchange(state, Endpoint(plain.port(), tls.port()),
             [&] { return plain.Requests().empty() ? static_cast<std::size_t>(tls.served()) : 0; });
}

void FallbackFromARefusedHttpsPort(benchmark::State& state) {
    const net::SocketLibrary sockets;
    const test::FakeAnalyzerService plain(test::FullReply(kReply));
    Exchange(state, Endpoint(plain.port(), test::RefusedPort()), [&] { return plain.Requests().size(); });
}

BENCHMARK(PlainHttpAlone)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HttpsToALocalService)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FallbackFromARefusedHttpsPort)->Unit(benchmark::kMillisecond)->UseRealTime();

// The system's trust store, as OpenSSL finds it on a player's computer, with
// the test root that issued the local service's certificate added: written
// beside the benchmark and named by SSL_CERT_FILE for this process.
void TrustTheSystemStoreAndTheTestRoot() {
    const std::filesystem::path bundle = Certificates() / "system-and-test-roots.pem";
    std::ofstream out(bundle, std::ios::trunc);
    int certificates = 0;
    for (const std::filesystem::path& part :
         {std::filesystem::path(X509_get_default_cert_file()), Certificates() / "test-tls-root.pem"}) {
        std::ifstream in(part);
        for (std::string line; std::getline(in, line);) {
            out << line << '\n';
            certificates += line == "-----BEGIN CERTIFICATE-----" ? 1 : 0;
        }
    }
    out.close();
    if (!out) {
        throw std::runtime_error("the trust store could not be written");
    }
    setenv(X509_get_default_cert_file_env(), bundle.c_str(), 1);
    std::printf("trust store: %d certificates (%s and the test root)\n", certificates, X509_get_default_cert_file());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    try {
        TrustTheSystemStoreAndTheTestRoot();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "https_first_benchmark: %s\n", failure.what());
        return 1;
    }
    benchmark::ConsoleReporter display(benchmark::ConsoleReporter::OO_Tabular);
    const int status = velmo::test::RunBenchmarksForTest(display);
    benchmark::Shutdown();
    return status;
}
