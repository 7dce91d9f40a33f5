#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "service/https_memory.h"
#include "tests/service/scratch_https_memory.h"

namespace velmo::service {
namespace {

// Sets an environment variable, or unsets it, for as long as it lives.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* before = std::getenv(name)) {
            before_ = before;
        }
        Set(value);
    }
    ~ScopedVariable() { Set(before_); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name_, value->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

    const char* name_;
    std::optional<std::string> before_;
};

TEST(UserHttpsMemoryTest, FollowsXdgStateHome) {
    struct Case {
        std::optional<std::string> state_home;
        std::optional<std::string> home;
        std::filesystem::path memory;
    } cases[] = {
        {"/srv/state", "/home/racer", "/srv/state/velmo-analyzer/https-services"},
        {std::nullopt, "/home/racer", "/home/racer/.local/state/velmo-analyzer/https-services"},
        {"relative/state", "/home/racer", "/home/racer/.local/state/velmo-analyzer/https-services"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state_home.value_or("(unset)") + ", " + c.home.value_or("(unset)"));
        const ScopedVariable state_home("XDG_STATE_HOME", c.state_home);
        const ScopedVariable home("HOME", c.home);
        EXPECT_EQ(UserHttpsMemory(), c.memory);
    }
}

TEST(HttpsMemoryFileTest, IsOneHostALineAndReplacedWhole) {
    const test::ScratchHttpsMemory memory;
    RememberHttps(memory.place(), "first.velmo.example");
    RememberHttps(memory.place(), "second.velmo.example");

    std::ifstream in(memory.place());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "first.velmo.example\nsecond.velmo.example\n");
    const auto files = std::distance(std::filesystem::directory_iterator(memory.place().parent_path()), {});
    EXPECT_EQ(files, 1) << "no partial file is left beside the memory";
}

TEST(HttpsMemoryFileTest, AFolderThatCannotBeMadeLeavesNothing) {
    const test::ScratchHttpsMemory memory;
    std::filesystem::create_directories(memory.place().parent_path());
    std::ofstream(memory.place().parent_path() / "file") << "in the way\n";
    const std::filesystem::path blocked = memory.place().parent_path() / "file" / "https-services";
    RememberHttps(blocked, "analyzer.velmo.example");
    EXPECT_FALSE(RemembersHttps(blocked, "analyzer.velmo.example"));
}

}  // namespace
}  // namespace velmo::service
