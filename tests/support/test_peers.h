#pragma once

#include <string>

namespace velmo::test {

// Address ("127.0.0.1:PORT") of a peer that a CTest fixture started, read from
// the port file the fixture left in $VELMO_TEST_PEERS. Fails the calling test
// with a clear message when the fixture did not run.
std::string PeerAddress(const std::string& peer);

}  // namespace velmo::test
