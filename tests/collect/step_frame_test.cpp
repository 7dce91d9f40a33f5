/*
 * Checks how RunPageStep writes its message, runs a body, pauses and tries once more, and how
 * JobProgress numbers steps for its hook. StepFrameTest swaps the sleep function for one that
 * records, so a five-second pause costs no time. Bodies made by Body() share attempts_ and seen_
 * with the test, which compares them after RunPageStep returns.
 */
#include "collect/step_frame.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "collect/job_progress.h"
#include "collect/step_failure.h"

namespace velmo::collect {

using records::ResultText;
using std::chrono::milliseconds;

namespace {

constexpr std::string_view kMessage = "ERROR: Could not find or load... <Manager ID>.";

// Records the pauses instead of sleeping.
class StepFrameTest : public testing::Test {
protected:
    StepFrameTest() {
        // A set value to compare with, so the tests can tell that the recorded pause is this one.
        settings_.pacing.before_second_attempt = milliseconds(5000);
        settings_.sleep = [this](milliseconds pause) { pauses_.push_back(pause); };
    }

    // A body that fails on the listed attempts (1-based) and records the
    // result text it saw on each.
    std::function<void()> Body(std::vector<int> failing) {
        // The list is captured by value because the parameter is gone by the time the body runs;
        // this is captured as a pointer, so the body must not outlive the fixture.
        return [this, failing] {
            ++attempts_;
            // Recorded before the throw, so a failing attempt leaves its text too.
            seen_.push_back(result_.Utf8());
            // With {1}, the first call raises attempts_ to 1, finds it in the list and throws; the
            // second raises it to 2 and returns.
            if (std::find(failing.begin(), failing.end(), attempts_) != failing.end()) {
                throw StepFailure("check failed");
            }
        };
    }

    JobSettings settings_;
    ResultText result_;
    std::vector<milliseconds> pauses_;
    std::vector<std::string> seen_;
    int attempts_ = 0;
};

TEST_F(StepFrameTest, ABodyThatSucceedsRunsOnceWithoutPause) {
    RunPageStep(settings_, result_, kMessage, Body({}));
    EXPECT_EQ(attempts_, 1);
    EXPECT_TRUE(pauses_.empty());
    EXPECT_EQ(seen_, std::vector<std::string>{std::string(kMessage)});
}

TEST_F(StepFrameTest, AFirstFailureIsRetriedOnceAfterOnePause) {
    RunPageStep(settings_, result_, kMessage, Body({1}));
    EXPECT_EQ(attempts_, 2);
    EXPECT_EQ(pauses_, std::vector<milliseconds>{milliseconds(5000)});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(seen_, (std::vector<std::string>{std::string(kMessage), std::string(kMessage)}))
        << "the message is written again before the second attempt";
}

TEST_F(StepFrameTest, TwoFailuresGiveUpWithTheMessageLeftAndStillOnlyOnePause) {
    // Leaves older text behind, so the last check shows that the step's own message replaced it.
    result_.Write("from the step before");
    // Giving up is not reported by an exception: the call returns normally, and the message in
    // result_ is what remains of the failure.
    RunPageStep(settings_, result_, kMessage, Body({1, 2}));
    EXPECT_EQ(attempts_, 2);
    EXPECT_EQ(pauses_.size(), 1u);
    EXPECT_EQ(result_.Utf8(), kMessage);
}

TEST_F(StepFrameTest, AnythingThrownFailsTheAttempt) {
    RunPageStep(settings_, result_, kMessage, [&] {
        ++attempts_;
        if (attempts_ == 1) {
            throw std::runtime_error("no such element");
        }
        // An int is not a std::exception, so a handler for that type alone would let this one
        // escape and fail the test.
        throw 42;
    });
    EXPECT_EQ(attempts_, 2);
}

TEST(JobProgressTest, NumbersStepsByTheirPlaceAndKeepsTheNumbersOfSkippedOnes) {
    constexpr std::array<std::string_view, 5> kSteps{"Sign in", "Facilities", "TD page", "TD skills", "Upload"};
    std::vector<std::string> lines;
    const ProgressHook hook = [&](const StepProgress& step) {
        lines.push_back(std::to_string(step.number) + "/" + std::to_string(step.total) + " " + std::string(step.name));
    };
    JobProgress progress(hook, kSteps);
    progress.Begin("Sign in");
    progress.Begin("Facilities");
    progress.Begin("Upload");
    progress.Begin("Not listed");
    // Upload is fifth in the list and keeps 5 although two steps before it were skipped. A name
    // not in the list gets the number after the last, here 5 + 1 = 6, with the total unchanged.
    EXPECT_EQ(lines, (std::vector<std::string>{"1/5 Sign in", "2/5 Facilities", "5/5 Upload", "6/5 Not listed"}));
}

TEST(JobProgressTest, WorksWithoutAHook) {
    constexpr std::array<std::string_view, 1> kSteps{"Sign in"};
    // Calling an empty std::function throws std::bad_function_call, so Begin has to test the hook
    // first.
    const ProgressHook none;
    JobProgress progress(none, kSteps);
    EXPECT_NO_THROW(progress.Begin("Sign in"));
}

}  // namespace
}  // namespace velmo::collect
