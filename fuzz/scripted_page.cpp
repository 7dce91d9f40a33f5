/*
 * Plays a browser driver in memory, answering WebDriver commands from a list of scripted answers.
 * SessionOn puts a session on such a page; its searches and clicks arrive in Post and its reads in
 * Get. Searches and reads look up the question first and take the next answer only if it is new,
 * then wrap the result as a JSON reply. Searches hand out element ids, and later commands must use
 * one of these, so a read or click has to follow the search that found its element.
 */
#include "fuzz/scripted_page.h"

#include <algorithm>
#include <charconv>

#include <picojson.h>

#include "fuzz/fuzz_check.h"
#include "webdriver/detail/resource.h"
#include "webdriver/detail/session_factory.h"

namespace velmo::fuzz {
namespace {

using webdriver::detail::HttpResponse;

constexpr std::string_view kSession = "page/session/s";
constexpr std::string_view kElementPath = "/element/";
// More matches than any step asks for.
constexpr std::size_t kMostMatches = 16;

HttpResponse Success(picojson::value value) {
    picojson::object envelope;
    envelope.emplace("status", picojson::value(0.0));
    envelope.emplace("value", std::move(value));
    return {200, picojson::value(std::move(envelope)).serialize()};
}

picojson::value Reference(const std::string& id) {
    picojson::object ref;
    ref.emplace("ELEMENT", picojson::value(id));
    return picojson::value(std::move(ref));
}

bool EndsWith(std::string_view text, std::string_view tail, std::string_view& head) {
    if (!text.ends_with(tail)) {
        return false;
    }
    head = text.substr(0, text.size() - tail.size());
    return true;
}

}  // namespace

ScriptedPage::ScriptedPage(std::vector<std::string_view> answers) : answers_(std::move(answers)) {}

std::string_view ScriptedPage::NextAnswer() {
    return next_answer_ < answers_.size() ? answers_[next_answer_++] : std::string_view();
}

std::string ScriptedPage::ElementOf(const std::string& url) const {
    FUZZ_CHECK(url.starts_with(std::string(kSession) + std::string(kElementPath)),
               "commands go to the session's elements");
    // In "page/session/s/element/e3/text" the id runs from behind "/element/" to the next slash,
    // giving e3. A URL that ends with the id has no such slash, and substr then takes the rest.
    const std::size_t start = kSession.size() + kElementPath.size();
    const std::string id = url.substr(start, url.find('/', start) - start);
    FUZZ_CHECK(handed_out_.contains(id), "only elements that were found are used");
    return id;
}

const std::vector<std::string>& ScriptedPage::Matches(const std::string& context, const std::string& body) {
    if (context != kSession) {
        ElementOf(context);
    }
    picojson::value criterion;
    FUZZ_CHECK(picojson::parse(criterion, body).empty() && criterion.is<picojson::object>() &&
                   criterion.get("using").is<std::string>() && criterion.get("value").is<std::string>(),
               "a search sends its strategy and value");
    // The context is part of the key, so the same selector inside two elements counts as two
    // questions.
    const std::string key =
        context + " " + criterion.get("using").get<std::string>() + " " + criterion.get("value").get<std::string>();
    const auto known = searches_.find(key);
    if (known != searches_.end()) {
        return known->second;
    }

    const std::string_view answer = NextAnswer();
    std::size_t count = 0;
    // count stays 0 when the answer doesn't begin with a digit or its number is too large to hold;
    // "3 rows" gives 3, and "40" is cut to 16 below.
    std::from_chars(answer.data(), answer.data() + answer.size(), count);
    std::vector<std::string> ids;
    for (std::size_t i = 0; i < std::min(count, kMostMatches); ++i) {
        // The set only grows, so its size gives a fresh id: a first search with two matches gets
        // e0 and e1, the next one begins at e2.
        ids.push_back("e" + std::to_string(handed_out_.size()));
        handed_out_.insert(ids.back());
    }
    // A std::map keeps its entries in place, so the returned reference stays valid when later
    // searches are added.
    return searches_.emplace(key, std::move(ids)).first->second;
}

HttpResponse ScriptedPage::Get(const std::string& url) {
    ElementOf(url);
    FUZZ_CHECK(url.ends_with("/text") || url.find("/attribute/") != std::string::npos,
               "a step only reads texts and attributes");
    const auto known = reads_.find(url);
    const std::string& text =
        known != reads_.end() ? known->second : reads_.emplace(url, std::string(NextAnswer())).first->second;
    return Success(picojson::value(text));
}

HttpResponse ScriptedPage::Delete(const std::string&) {
    FUZZ_CHECK(false, "a page step never deletes anything");
    return {};
}

HttpResponse ScriptedPage::Post(const std::string& url, const std::string& body) {
    std::string_view context;
    if (EndsWith(url, "/elements", context)) {
        picojson::array refs;
        for (const std::string& id : Matches(std::string(context), body)) {
            refs.push_back(Reference(id));
        }
        return Success(picojson::value(std::move(refs)));
    }
    if (EndsWith(url, "/element", context)) {
        // Goes through the same Matches as the plural search, so asking for one element and for
        // all of them by the same criterion shares one answer.
        const std::vector<std::string>& ids = Matches(std::string(context), body);
        if (ids.empty()) {
            return {500, R"({"status":7,"value":{"message":"no such element"}})"};
        }
        return Success(Reference(ids.front()));
    }
    FUZZ_CHECK(url.ends_with("/click") && body.empty(), "a step only searches, reads and clicks");
    // Called for its check only; a click changes nothing on the page, and what was read before
    // reads the same after it.
    ElementOf(url);
    return Success(picojson::value());
}

webdriver::Session SessionOn(webdriver::detail::Shared<ScriptedPage> page) {
    using namespace webdriver::detail;
    const Shared<Resource> session(MakeShared<Resource>(Shared<IHttpClient>(std::move(page)), Shared<Resource>(),
                                                        std::string(kSession), Ownership::Observer));
    return webdriver::Session(session, MakeShared<SessionFactory>(session));
}

}  // namespace velmo::fuzz
