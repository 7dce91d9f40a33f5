#include <gtest/gtest.h>

#include "collect/gadget_job.h"
#include "collect/sign_in.h"
#include "tests/collect/demo_account.h"
#include "tests/webdriver/fake_driver.h"
#include "tests/webdriver/mismatch_replies.h"

namespace velmo::collect {

using records::GadgetRecord;
using records::ResultText;

namespace {

// Here Chrome keeps no record of its version, so a driver that names only
// its own leaves the job with nothing to tell the player but the connection
// message.
TEST(DriverVersionOnly, GivesTheConnectionMessageWithoutChromesRecord) {
    test::FakeDriver driver;
    driver.Script("POST", "/session", {200, test::WireMismatchReply(test::kDriverVersionOnly)});
    JobSettings settings = ProductJobSettings();
    settings.driver_address = driver.Address();
    ResultText result;
    EXPECT_EQ(GadgetJob(test::AccountRecord<GadgetRecord>(), result, settings), kJobEndedEarly);
    EXPECT_EQ(result.Utf8(), kNoWebDriverMessage);
}

}  // namespace
}  // namespace velmo::collect
