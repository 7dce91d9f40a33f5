/*
 * Checks the reference counting of Shared with an object that sets a flag in its destructor: the
 * flag must turn true when the last holder lets go, and not before.
 */
#include "webdriver/detail/shared.h"

#include <gtest/gtest.h>

namespace webdriver::detail {
namespace {

class ICounter {
public:
    virtual ~ICounter() = default;
    virtual int Tick() = 0;
};

// Reports its own destruction so that a test sees when the last count went.
class Tracked : public ICounter, public SharedObjectBase {
public:
    explicit Tracked(bool& destroyed) : destroyed_(destroyed) {}
    ~Tracked() override { destroyed_ = true; }
    int Tick() override { return ++ticks_; }

private:
    // Refers to a local of the test, which must be declared before the holders so that it outlives
    // the object.
    bool& destroyed_;
    int ticks_ = 0;
};

TEST(SharedHolder, ObjectLivesUntilItsLastHolderLetsGo) {
    bool destroyed = false;
    auto first = MakeShared<Tracked>(destroyed);
    {
        Shared<ICounter> through_interface = first;
        Shared<ICounter> copy = through_interface;
        first = Shared<Tracked>();
        EXPECT_FALSE(destroyed);
        // Counting on to 2 through the other holder shows that both share one object.
        EXPECT_EQ(copy->Tick(), 1);
        EXPECT_EQ(through_interface->Tick(), 2);
    }
    EXPECT_TRUE(destroyed);
}

TEST(SharedHolder, OverwritingAndMovingReleaseExactlyOnce) {
    bool first_destroyed = false;
    bool second_destroyed = false;
    auto holder = MakeShared<Tracked>(first_destroyed);
    Shared<Tracked> moved = std::move(holder);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(first_destroyed);

    moved = MakeShared<Tracked>(second_destroyed);
    EXPECT_TRUE(first_destroyed);
    EXPECT_FALSE(second_destroyed);

    // Self-assignment: letting go of the old object before taking the new one would destroy the
    // very object being assigned.
    moved = moved;
    EXPECT_FALSE(second_destroyed);
    moved = Shared<Tracked>();
    EXPECT_TRUE(second_destroyed);
}

}  // namespace
}  // namespace webdriver::detail
