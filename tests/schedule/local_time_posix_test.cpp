#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include "schedule/local_time.h"

namespace velmo::schedule {
namespace {

// Puts the process's time zone back when it goes.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* was = getenv("TZ")) {
            was_ = was;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (was_.empty()) {
            unsetenv("TZ");
        } else {
            setenv("TZ", was_.c_str(), 1);
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::string was_;
};

TEST(LocalTimePosixTest, TheOffsetIsTheZonesEastOfUtc) {
    // POSIX zones count west: "-05:45" is UTC+05:45.
    const std::pair<const char*, int> cases[] = {{"VLM-05:45", 345}, {"VLM+03:30", -210}, {"UTC0", 0}};
    for (const auto& [zone, offset] : cases) {
        const TimeZone set(zone);
        EXPECT_EQ(CurrentLocalTime().utc_offset_minutes, offset) << zone;
    }
}

}  // namespace
}  // namespace velmo::schedule
