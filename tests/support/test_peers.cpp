/*
 * Turns the port file of a running test peer into a loopback address, or throws with the likely
 * cause.
 */
#include "tests/support/test_peers.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace velmo::test {

std::string PeerAddress(const std::string& peer) {
    const char* dir = std::getenv("VELMO_TEST_PEERS");
    if (dir == nullptr) {
        throw std::runtime_error("VELMO_TEST_PEERS is not set: run the tests through ctest");
    }
    std::ifstream file(std::string(dir) + "/" + peer + ".port");
    int port = 0;
    // A missing file, text that is no number and a port of zero or less end here alike.
    if (!(file >> port) || port <= 0) {
        throw std::runtime_error(peer + " is not running: its CTest fixture did not start it");
    }
    return "127.0.0.1:" + std::to_string(port);
}

}  // namespace velmo::test
