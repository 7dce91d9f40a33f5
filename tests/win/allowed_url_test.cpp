#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "win/allowed_url.h"

namespace velmo::test {
namespace {

const std::vector<std::wstring> kPublished = {L"https://googlechromelabs.github.io/chrome-for-testing/",
                                              L"https://storage.googleapis.com/chrome-for-testing-public/"};

struct UrlCase {
    const char* name;
    std::vector<std::wstring> prefixes;
    const wchar_t* url;
    // The path a request carries, or nothing when the URL is refused.
    std::optional<std::wstring> path;
};

const UrlCase kCases[] = {
    {"TheIndex", kPublished,
     L"https://googlechromelabs.github.io/chrome-for-testing/latest-versions-per-milestone-with-downloads.json",
     L"/chrome-for-testing/latest-versions-per-milestone-with-downloads.json"},
    {"AnArchive", kPublished,
     L"https://storage.googleapis.com/chrome-for-testing-public/154.0.8016.0/win64/chromedriver-win64.zip",
     L"/chrome-for-testing-public/154.0.8016.0/win64/chromedriver-win64.zip"},
    {"SchemeAndHostInAnyCase", kPublished, L"HTTPS://Storage.GoogleAPIs.COM/chrome-for-testing-public/a.zip",
     L"/chrome-for-testing-public/a.zip"},
    {"TheDefaultPortWrittenOut", kPublished, L"https://storage.googleapis.com:443/chrome-for-testing-public/a.zip",
     L"/chrome-for-testing-public/a.zip"},
    {"AQueryKeptWithItsEncodedSlash", kPublished,
     L"https://storage.googleapis.com/chrome-for-testing-public/a.zip?generation=1%2F2",
     L"/chrome-for-testing-public/a.zip?generation=1%2F2"},
    {"AFragment", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/a.zip#/../../evil/a.zip",
     std::nullopt},
    {"AFragmentAfterTheQuery", kPublished,
     L"https://storage.googleapis.com/chrome-for-testing-public/a.zip?generation=1#/../../evil/a.zip", std::nullopt},
    {"AnEmptyFragment", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/a.zip#", std::nullopt},
    {"ASecondQuestionMark", kPublished,
     L"https://storage.googleapis.com/chrome-for-testing-public/a.zip?generation=1?/../../evil/a.zip", std::nullopt},
    {"PathInAnotherCase", kPublished, L"https://storage.googleapis.com/Chrome-For-Testing-Public/a.zip", std::nullopt},
    {"AnotherBucket", kPublished, L"https://storage.googleapis.com/another-bucket/a.zip", std::nullopt},
    {"ABucketNamedAlike", kPublished, L"https://storage.googleapis.com/chrome-for-testing-publicity/a.zip",
     std::nullopt},
    {"DotDotOutOfThePrefix", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/../evil/a.zip",
     std::nullopt},
    {"DotDotAtTheEnd", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/x/..", std::nullopt},
    {"PercentEncodedDotDot", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/%2e%2E/evil/a.zip",
     std::nullopt},
    {"PercentEncodedSlash", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/..%2Fevil/a.zip",
     std::nullopt},
    {"PercentEncodedBackslash", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/..%5cevil/a.zip",
     std::nullopt},
    {"Backslash", kPublished, L"https://storage.googleapis.com/chrome-for-testing-public/..\\evil/a.zip", std::nullopt},
    {"UserInfoThatLooksLikeTheHost", kPublished,
     L"https://storage.googleapis.com:443@evil.example/chrome-for-testing-public/a.zip", std::nullopt},
    {"UserInfoOnTheRightHost", kPublished, L"https://reader@storage.googleapis.com/chrome-for-testing-public/a.zip",
     std::nullopt},
    {"EmptyUserInfo", kPublished, L"https://@storage.googleapis.com/chrome-for-testing-public/a.zip", std::nullopt},
    {"AHostThatEndsLikeIt", kPublished, L"https://evilstorage.googleapis.com/chrome-for-testing-public/a.zip",
     std::nullopt},
    {"AHostThatStartsLikeIt", kPublished,
     L"https://storage.googleapis.com.evil.example/chrome-for-testing-public/a.zip", std::nullopt},
    {"AnotherPort", kPublished, L"https://storage.googleapis.com:8443/chrome-for-testing-public/a.zip", std::nullopt},
    {"PlainHttpUnderAnHttpsPrefix", kPublished, L"http://storage.googleapis.com/chrome-for-testing-public/a.zip",
     std::nullopt},
    {"PlainHttpUnderAPlainHttpPrefixOnAnotherHost",
     {L"http://storage.googleapis.com/chrome-for-testing-public/"},
     L"http://storage.googleapis.com/chrome-for-testing-public/a.zip",
     std::nullopt},
    {"PlainHttpUnderALoopbackPrefix",
     {L"http://localhost:8080/cft/"},
     L"http://LocalHost:8080/cft/a.zip",
     L"/cft/a.zip"},
    {"PlainHttpUnderALoopbackAddressPrefix",
     {L"http://127.0.0.1:8080/cft/"},
     L"http://127.0.0.1:8080/cft/a.zip",
     L"/cft/a.zip"},
    {"OtherScheme", {L"ftp://localhost/cft/"}, L"ftp://localhost/cft/a.zip", std::nullopt},
    {"NoPrefixes", {}, L"https://storage.googleapis.com/chrome-for-testing-public/a.zip", std::nullopt},
    {"Relative", kPublished, L"/chrome-for-testing-public/a.zip", std::nullopt},
    {"Empty", kPublished, L"", std::nullopt},
};

class AllowedUrls : public testing::TestWithParam<UrlCase> {};

TEST_P(AllowedUrls, LieUnderAPrefixOrAreRefused) {
    const UrlCase& url = GetParam();
    const auto allowed = win::CrackAllowedUrl(url.url, url.prefixes);
    ASSERT_EQ(allowed.has_value(), url.path.has_value());
    if (allowed) {
        EXPECT_EQ(allowed->path, *url.path);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AllowedUrls, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<UrlCase>& info) { return info.param.name; });

TEST(AllowedUrl, KeepsWhatARedirectMayLeaveOut) {
    const std::vector<std::wstring> prefixes = {L"https://localhost:8443/cft/"};
    const auto allowed = win::CrackAllowedUrl(L"https://LocalHost:8443/cft/a/b.zip?x=1", prefixes);
    ASSERT_TRUE(allowed);
    EXPECT_TRUE(allowed->secure);
    EXPECT_EQ(allowed->host, L"LocalHost");
    EXPECT_EQ(allowed->port, 8443);
    EXPECT_EQ(allowed->origin, L"https://LocalHost:8443");
}

}  // namespace
}  // namespace velmo::test
