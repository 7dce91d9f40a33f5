#pragma once

namespace velmo::test {

// The one account the replica's sign-in form accepts (tools/demo-account.json):
// its password holds spaces and a two-byte character, which must be typed
// exactly as they are.
inline constexpr const char* kDemoUser = "demo.manager@velmo.test";
inline constexpr const char* kDemoPassword = "pit lane \xC3\x9F 42";

}  // namespace velmo::test
