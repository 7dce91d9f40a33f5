#include "tests/driver/test_drivers.h"

namespace velmo::test {
namespace {

// The test drivers' signing root and the local HTTPS site's root.
testing::Environment* const kTrustedRoots = testing::AddGlobalTestEnvironment(
    new TrustedTestRoots({TestDriversRoot(), BuiltTestFolder("test-tls") / "test-tls-root.der"}));

}  // namespace
}  // namespace velmo::test
