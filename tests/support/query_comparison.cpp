/*
 * Checks raw requests and their queries. RequestMatches compares the fixed text at both ends and
 * gives what lies between to QueriesMatch, which splits both queries and compares them by
 * position. Parameter values reach a failure message through Shown, which masks the credentials.
 */
#include "tests/support/query_comparison.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace velmo::test {
namespace {

using Parameter = std::pair<std::string_view, std::string_view>;

// Keeps order, duplicates and empty pieces. The views point into the query's buffer, which must
// outlive the result. A name without = gets an empty value, so "a5" and "a5=" come out alike.
std::vector<Parameter> Parameters(std::string_view query) {
    std::vector<Parameter> parameters;
    // With <=, a trailing & yields a last empty parameter: for "a=1&" start becomes 4, equal to
    // the size, and one more round runs. An empty query likewise yields one empty parameter.
    for (std::size_t start = 0; start <= query.size();) {
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view parameter = query.substr(start, end - start);
        // Splits at the first =, so Base64 padding stays in the value: "a2=cmFjZXI=" gives
        // "cmFjZXI=".
        const std::size_t equals = std::min(parameter.find('='), parameter.size());
        // Without an =, equals + 1 would lie past the end and substr would throw, hence the min.
        parameters.emplace_back(parameter.substr(0, equals), parameter.substr(std::min(equals + 1, parameter.size())));
        start = end + 1;
    }
    return parameters;
}

bool Secret(std::string_view name) { return name == "a2" || name == "a3"; }

std::string Shown(const Parameter& parameter) {
    return Secret(parameter.first) ? "(hidden)" : "\"" + std::string(parameter.second) + "\"";
}

}  // namespace

::testing::AssertionResult QueriesMatch(std::string_view actual, std::string_view expected) {
    const std::vector<Parameter> got = Parameters(actual);
    const std::vector<Parameter> wanted = Parameters(expected);
    // A parameter missing in the middle shows up as a wrong name at its position. The counts are
    // compared after this loop, when the shared part has matched.
    for (std::size_t i = 0; i < std::min(got.size(), wanted.size()); ++i) {
        if (got[i].first != wanted[i].first) {
            return ::testing::AssertionFailure() << "parameter " << i + 1 << " is named \"" << got[i].first
                                                 << "\" instead of \"" << wanted[i].first << "\"";
        }
        if (got[i].second != wanted[i].second) {
            return ::testing::AssertionFailure()
                   << "parameter " << got[i].first << " is " << Shown(got[i]) << " instead of " << Shown(wanted[i]);
        }
    }
    if (got.size() != wanted.size()) {
        return ::testing::AssertionFailure()
               << "the query has " << got.size() << " parameters instead of " << wanted.size();
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult ParameterIs(std::string_view query, std::string_view name, std::string_view expected) {
    // The first parameter of that name decides; a later duplicate is not looked at.
    for (const Parameter& parameter : Parameters(query)) {
        if (parameter.first == name) {
            if (parameter.second == expected) {
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure()
                   << "parameter " << name << " is " << Shown(parameter) << " instead of " << Shown({name, expected});
        }
    }
    return ::testing::AssertionFailure() << "the query has no parameter " << name;
}

std::string_view QueryOf(std::string_view request) {
    const std::size_t start = std::min(request.find('?'), request.size());
    // Searching from the ? skips the space after GET. In "GET /x?a=1 HTTP/1.1" start is 6 and end
    // is 10, which leaves "a=1"; without a ? the result is empty.
    const std::size_t end = std::min(request.find(' ', start), request.size());
    return request.substr(std::min(start + 1, end), end - std::min(start + 1, end));
}

::testing::AssertionResult RequestMatches(std::string_view request, std::string_view script, std::string_view host,
                                          std::string_view expected_query) {
    const std::string start = "GET /" + std::string(script) + "?";
    const std::string end = " HTTP/1.1\r\nHost: " + std::string(host) + "\r\nContent-Length: 0\r\n\r\n";
    if (request.substr(0, start.size()) != start) {
        return ::testing::AssertionFailure() << "the request does not start with \"" << start << "\"";
    }
    // The size test comes first so that the two fixed parts cannot overlap and the unsigned
    // subtraction cannot wrap.
    if (request.size() < start.size() + end.size() || request.substr(request.size() - end.size()) != end) {
        return ::testing::AssertionFailure() << "the request does not end with the request line's version and "
                                                "exactly the headers Host: "
                                             << host << " and Content-Length: 0";
    }
    return QueriesMatch(request.substr(start.size(), request.size() - start.size() - end.size()), expected_query);
}

}  // namespace velmo::test
