#include "service/https_memory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/https_memory_store.h"
#include "tests/service/scratch_https_memory.h"

namespace velmo::service {
namespace {

using Entries = std::vector<std::string>;

class HttpsMemoryTest : public testing::Test {
protected:
    test::ScratchHttpsMemory memory_;
};

TEST_F(HttpsMemoryTest, KeepsEachHostOnceInLowerCase) {
    EXPECT_FALSE(RemembersHttps(memory_.place(), "analyzer.velmo.example"));
    RememberHttps(memory_.place(), "Analyzer.Velmo.Example");
    RememberHttps(memory_.place(), "analyzer.velmo.example");
    RememberHttps(memory_.place(), "127.0.0.1");
    EXPECT_TRUE(RemembersHttps(memory_.place(), "ANALYZER.velmo.example"));
    EXPECT_TRUE(RemembersHttps(memory_.place(), "127.0.0.1"));
    EXPECT_FALSE(RemembersHttps(memory_.place(), "velmo.example"));
    EXPECT_EQ(ReadHttpsEntries(memory_.place()), (Entries{"analyzer.velmo.example", "127.0.0.1"}));
}

TEST_F(HttpsMemoryTest, ADamagedEntryIsIgnoredAndDroppedAtTheNextWrite) {
    ASSERT_TRUE(
        WriteHttpsEntries(memory_.place(), {"first.velmo.example", "two words", "Upper.Velmo.Example",
                                            "\xc3\xa9t\xc3\xa9.example", std::string(254, 'a'), "last.velmo.example"}));
    for (const char* remembered : {"first.velmo.example", "upper.velmo.example", "last.velmo.example"}) {
        EXPECT_TRUE(RemembersHttps(memory_.place(), remembered)) << remembered;
    }
    EXPECT_FALSE(RemembersHttps(memory_.place(), "two words"));

    RememberHttps(memory_.place(), "new.velmo.example");
    EXPECT_EQ(ReadHttpsEntries(memory_.place()),
              (Entries{"first.velmo.example", "upper.velmo.example", "last.velmo.example", "new.velmo.example"}));
}

TEST_F(HttpsMemoryTest, WhatIsNoHostNameIsNeverRemembered) {
    for (const char* host : {"", "two words", "line\nbreak", "[::1]"}) {
        RememberHttps(memory_.place(), host);
    }
    EXPECT_TRUE(ReadHttpsEntries(memory_.place()).empty());
}

TEST(HttpsMemoryNowhereTest, RemembersNothing) {
    RememberHttps({}, "analyzer.velmo.example");
    EXPECT_FALSE(RemembersHttps({}, "analyzer.velmo.example"));
}

}  // namespace
}  // namespace velmo::service
