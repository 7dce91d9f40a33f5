#pragma once

#include <cstring>
#include <memory>

namespace velmo::test {

// The one account the replica's sign-in form accepts (tools/demo-account.json):
// its password holds spaces and a two-byte character, which must be typed
// exactly as they are.
inline constexpr const char* kDemoUser = "demo.manager@velmo.test";
inline constexpr const char* kDemoPassword = "pit lane \xC3\x9F 42";

// A job's record with the typed account in it, as the program fills it.
template <class Record>
std::unique_ptr<Record> AccountRecord(const char* user = kDemoUser, const char* password = kDemoPassword) {
    auto record = std::make_unique<Record>();
    std::strcpy(record->user_name, user);
    std::strcpy(record->password, password);
    return record;
}

}  // namespace velmo::test
