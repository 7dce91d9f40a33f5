#include "tests/driver/test_drivers.h"

namespace velmo::test {
namespace {

// The TLS front's root, trusted before the first test's first chain check.
testing::Environment* const kTrustedRoot = testing::AddGlobalTestEnvironment(
    new TrustedTestRoots({BuiltTestFolder("test-certificates") / "test-tls-root.der"}));

}  // namespace
}  // namespace velmo::test
