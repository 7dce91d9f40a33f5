#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "webdriver/detail/http_client.h"
#include "webdriver/detail/shared.h"
#include "webdriver/session.h"

namespace velmo::fuzz {

// An in-process browser driver showing a page that a script describes. Each
// new question a page step asks takes the script's next answer: a search gets
// as many matches as the answer's leading number, a text or attribute read
// gets the answer itself. Asked again, a question gets the same answer, as a
// page that stays put would give; once the script is used up, searches find
// nothing and reads give empty texts.
class ScriptedPage : public webdriver::detail::IHttpClient, public webdriver::detail::SharedObjectBase {
public:
    explicit ScriptedPage(std::vector<std::string_view> answers);

    webdriver::detail::HttpResponse Get(const std::string& url) override;
    webdriver::detail::HttpResponse Delete(const std::string& url) override;
    webdriver::detail::HttpResponse Post(const std::string& url, const std::string& body) override;

private:
    std::string_view NextAnswer();
    const std::vector<std::string>& Matches(const std::string& context, const std::string& body);
    // The element's id in its URL; only elements handed out are asked about.
    std::string ElementOf(const std::string& url) const;

    std::vector<std::string_view> answers_;
    std::size_t next_answer_ = 0;
    std::map<std::string, std::vector<std::string>> searches_;
    std::map<std::string, std::string> reads_;
    std::set<std::string> handed_out_;
};

// A browser session on the scripted page.
webdriver::Session SessionOn(webdriver::detail::Shared<ScriptedPage> page);

}  // namespace velmo::fuzz
