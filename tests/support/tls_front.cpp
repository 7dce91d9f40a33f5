#include "tests/support/tls_front.h"

#include <chrono>
#include <stdexcept>

#include "tests/support/test_peers.h"

namespace velmo::test {
namespace {

constexpr auto kAnswerLimit = std::chrono::seconds(10);

}  // namespace

TlsFront::TlsFront(const std::string& kind, int target_port) : control_(net::CreateStreamSocket()) {
    const std::string address = PeerAddress("tls_front");
    const int control_port = std::stoi(address.substr(address.rfind(':') + 1));
    const std::string request = kind + " " + std::to_string(target_port) + "\n";
    if (!control_ ||
        !net::ConnectWithin(control_.Get(), *net::ParseDottedIpv4("127.0.0.1"), control_port, kAnswerLimit) ||
        net::SendWholeWithin(control_.Get(), request, kAnswerLimit) <= 0) {
        throw std::runtime_error("the TLS front does not take requests");
    }
    std::string answer;
    char byte = 0;
    while (answer.find('\n') == std::string::npos && net::ReceiveWithin(control_.Get(), &byte, 1, kAnswerLimit) == 1) {
        answer += byte;
    }
    port_ = std::atoi(answer.c_str());
    if (port_ <= 0) {
        throw std::runtime_error("the TLS front has no port for " + kind);
    }
}

}  // namespace velmo::test
