#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "collect/gadget_job.h"
#include "collect/sign_in.h"
#include "tests/collect/demo_account.h"
#include "tests/webdriver/stalled_driver.h"

namespace velmo::collect {
namespace {

using records::GadgetRecord;
using records::ResultText;
using std::chrono::milliseconds;

TEST(StalledDriverTest, TheJobEndsAtTheRequestLimitWithTheNoDriverMessageAndSendsNothing) {
    test::StalledDriver stalled;
    JobSettings settings = ProductJobSettings();
    settings.driver_address = stalled.Address();
    settings.driver_limits = webdriver::RequestLimits{milliseconds(1000), milliseconds(500)};
    int told_gone = 0;
    settings.driver_gone = [&told_gone] { ++told_gone; };
    ResultText result;

    const std::uint32_t status = GadgetJob(test::AccountRecord<GadgetRecord>(), result, settings);

    EXPECT_EQ(status, kJobEndedEarly) << "no upload after a session that never came";
    EXPECT_EQ(result.Utf8(), kNoWebDriverMessage);
    EXPECT_FALSE(stalled.Answered()) << "the job waited for the stalled driver";
    EXPECT_EQ(told_gone, 1) << "the program is told, to end the driver";
}

}  // namespace
}  // namespace velmo::collect
