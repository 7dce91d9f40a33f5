#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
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

std::string TextOf(std::istream& in) {
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(HttpsMemoryFileTest, IsOneHostALineAndReplacedWhole) {
    const test::ScratchHttpsMemory memory;
    RememberHttps(memory.place(), "first.velmo.example");
    // Held open, the file read before stays the one written before.
    std::ifstream before(memory.place());
    RememberHttps(memory.place(), "second.velmo.example");

    EXPECT_EQ(TextOf(before), "first.velmo.example\n") << "the memory was written in place";
    std::ifstream after(memory.place());
    EXPECT_EQ(TextOf(after), "first.velmo.example\nsecond.velmo.example\n");
    const auto files = std::distance(std::filesystem::directory_iterator(memory.place().parent_path()), {});
    EXPECT_EQ(files, 1) << "no partial file is left beside the memory";
}

TEST(HttpsMemoryFileTest, AFolderThatCannotBeMadeLeavesWhatIsInTheWay) {
    const test::ScratchHttpsMemory memory;
    const std::filesystem::path in_the_way = memory.place().parent_path() / "file";
    std::filesystem::create_directories(in_the_way.parent_path());
    std::ofstream(in_the_way) << "in the way\n";
    const std::filesystem::path blocked = in_the_way / "https-services";

    EXPECT_NO_THROW(RememberHttps(blocked, "analyzer.velmo.example"));
    // A memory no folder can hold has not been written, so it holds nothing.
    EXPECT_FALSE(RemembersHttps(blocked, "analyzer.velmo.example"));
    std::ifstream kept(in_the_way);
    EXPECT_EQ(TextOf(kept), "in the way\n");
    const auto files = std::distance(std::filesystem::directory_iterator(in_the_way.parent_path()), {});
    EXPECT_EQ(files, 1) << "something was left beside what is in the way";
}

// As a failing disk or a wrong hand leaves it; the link that leads to itself
// is in the portable table.
TEST(HttpsMemoryFileTest, AMemoryThatCannotBeReadHoldsEveryHost) {
    const struct {
        const char* name;
        void (*make)(const std::filesystem::path& memory);
    } cases[] = {
        {"a folder in its place",
         [](const std::filesystem::path& memory) { std::filesystem::create_directories(memory); }},
        {"a read error",
         [](const std::filesystem::path& memory) {
             std::filesystem::create_directories(memory.parent_path());
             std::filesystem::create_symlink("/proc/self/mem", memory);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ScratchHttpsMemory memory;
        c.make(memory.place());
        EXPECT_TRUE(RemembersHttps(memory.place(), "analyzer.velmo.example"));
    }
}

}  // namespace
}  // namespace velmo::service
