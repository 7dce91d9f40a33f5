#include "service/https_memory.h"

#include <gtest/gtest.h>

#include <optional>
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

TEST_F(HttpsMemoryTest, KeepsEachHostOnceInLowerCaseWithoutATrailingDot) {
    EXPECT_FALSE(RemembersHttps(memory_.place(), "analyzer.velmo.example"));
    RememberHttps(memory_.place(), "Analyzer.Velmo.Example.");
    RememberHttps(memory_.place(), "analyzer.velmo.example");
    RememberHttps(memory_.place(), "127.0.0.1");
    EXPECT_TRUE(RemembersHttps(memory_.place(), "ANALYZER.velmo.example"));
    EXPECT_TRUE(RemembersHttps(memory_.place(), "analyzer.velmo.example."));
    EXPECT_TRUE(RemembersHttps(memory_.place(), "127.0.0.1"));
    EXPECT_FALSE(RemembersHttps(memory_.place(), "velmo.example"));
    EXPECT_EQ(ReadHttpsEntries(memory_.place()), (Entries{"analyzer.velmo.example", "127.0.0.1"}));
}

TEST_F(HttpsMemoryTest, ReadsEntriesAsAHandOrAnEditorLeavesThem) {
    const struct {
        const char* name;
        Entries stored;
    } cases[] = {
        {"a line ended by CR LF", {"analyzer.velmo.example\r"}},
        {"spaces and tabs around", {" \tanalyzer.velmo.example \t"}},
        {"an empty entry first", {"", "analyzer.velmo.example"}},
        {"an entry of blanks first", {" \r", "analyzer.velmo.example"}},
        {"upper case and a trailing dot", {"Analyzer.Velmo.Example."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(WriteHttpsEntries(memory_.place(), c.stored));
        EXPECT_TRUE(RemembersHttps(memory_.place(), "analyzer.velmo.example"));
        EXPECT_FALSE(RemembersHttps(memory_.place(), "velmo.example"));
    }
}

TEST_F(HttpsMemoryTest, ADamagedEntryIsIgnoredAndTheRestKeptAsReadAtTheNextWrite) {
    ASSERT_TRUE(WriteHttpsEntries(
        memory_.place(), {"first.velmo.example\r", "two words", "", "Upper.Velmo.Example ", "\xc3\xa9t\xc3\xa9.example",
                          std::string(254, 'a'), "last.velmo.example."}));
    for (const char* remembered : {"first.velmo.example", "upper.velmo.example", "last.velmo.example"}) {
        EXPECT_TRUE(RemembersHttps(memory_.place(), remembered)) << remembered;
    }
    EXPECT_FALSE(RemembersHttps(memory_.place(), "two words"));

    RememberHttps(memory_.place(), "new.velmo.example");
    EXPECT_EQ(ReadHttpsEntries(memory_.place()),
              (Entries{"first.velmo.example", "upper.velmo.example", "last.velmo.example", "new.velmo.example"}));
}

TEST_F(HttpsMemoryTest, WhatIsNoHostNameIsNeverRemembered) {
    for (const char* host : {"", ".", "two words", "line\nbreak", "[::1]"}) {
        RememberHttps(memory_.place(), host);
    }
    EXPECT_EQ(ReadHttpsEntries(memory_.place()), Entries{});
}

TEST_F(HttpsMemoryTest, OneThatCannotBeReadHoldsEveryHostAndIsNeverRewritten) {
    memory_.MakeUnreadable();
    ASSERT_EQ(ReadHttpsEntries(memory_.place()), std::nullopt);
    EXPECT_TRUE(RemembersHttps(memory_.place(), "analyzer.velmo.example"));
    RememberHttps(memory_.place(), "analyzer.velmo.example");
    EXPECT_TRUE(memory_.StillUnreadable());
}

}  // namespace
}  // namespace velmo::service
