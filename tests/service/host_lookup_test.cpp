#include "service/host_lookup.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "net/socket_library.h"
#include "service/gadget_update_request.h"
#include "tests/service/stand_in_resolver.h"
#include "tests/support/fake_analyzer_service.h"

namespace velmo::service {
namespace {

using std::chrono::milliseconds;
using test::FakeAnalyzerService;

constexpr char kHost[] = "analyzer.velmo.test";
constexpr char kNoConnection[] = "Unable to establish a connection. Check your internet connection.";
// The HTTPS attempt's limit as short as the plain one's, so that a lookup
// that never answers is given up by both soon.
constexpr ServiceLimits kLimits{milliseconds(1000), milliseconds(100), milliseconds(15), milliseconds(1000)};

std::atomic<int> lookups{0};

// The host is this computer, as a name server would say.
std::optional<net::Ipv4Address> CountedLookup(const std::string&) {
    ++lookups;
    return net::ParseDottedIpv4("127.0.0.1");
}

// A name server that answers only once the test lets it, or after half a
// minute, so that a request that waits for it still ends.
struct Held {
    std::mutex mutex;
    std::condition_variable released;
    bool answering = false;
    bool answered = false;
};
Held held;

std::optional<net::Ipv4Address> HeldLookup(const std::string&) {
    std::unique_lock lock(held.mutex);
    held.released.wait_for(lock, std::chrono::seconds(30), [] { return held.answering; });
    held.answered = true;
    return std::nullopt;
}

class HostLookupTest : public testing::Test {
protected:
    // A service without HTTPS: the request tries TLS, then goes in plain.
    ServiceEndpoint Endpoint() const { return ServiceEndpoint{kHost, service_.port(), kLimits, test::RefusedPort()}; }

    net::SocketLibrary sockets_;
    FakeAnalyzerService service_;
    records::ResultText result_;
};

TEST_F(HostLookupTest, TheHttpsAttemptAndThePlainRequestShareOneLookup) {
    const test::StandInResolver resolver(&CountedLookup);
    lookups = 0;
    SendGadgetUpdate(std::make_unique<records::GadgetRecord>(), result_, Endpoint(), LocalDayAndHour{1, 0});
    EXPECT_EQ(result_.Utf8(), "Gadgets update completed.");
    EXPECT_EQ(service_.Requests().size(), 1u);
    EXPECT_EQ(lookups, 1);
}

TEST_F(HostLookupTest, ALookupThatDoesNotAnswerIsLeftOnceTheLimitsHavePassed) {
    const test::StandInResolver resolver(&HeldLookup);
    SendGadgetUpdate(std::make_unique<records::GadgetRecord>(), result_, Endpoint(), LocalDayAndHour{1, 0});
    bool answered_before_the_end = false;
    {
        const std::lock_guard lock(held.mutex);
        answered_before_the_end = held.answered;
        held.answering = true;
    }
    held.released.notify_all();

    EXPECT_FALSE(answered_before_the_end) << "the request waited for the lookup to answer";
    EXPECT_EQ(result_.Utf8(), kNoConnection);
    EXPECT_TRUE(service_.Requests().empty());
}

TEST(HostLookupDottedTest, IsItsOwnAddressWithoutALookup) {
    const test::StandInResolver resolver(&CountedLookup);
    lookups = 0;
    const HostLookup lookup("127.0.0.1");
    EXPECT_EQ(lookup.Address(milliseconds(0)), net::ParseDottedIpv4("127.0.0.1"));
    EXPECT_EQ(lookups, 0);
}

}  // namespace
}  // namespace velmo::service
