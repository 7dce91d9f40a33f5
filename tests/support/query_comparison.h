#pragma once

#include <string_view>

#include <gtest/gtest.h>

namespace velmo::test {

// Compares two analyzer-service queries parameter by parameter. A failure
// names the first differing parameter; the values of a2 and a3 (user name and
// password) are never shown.
::testing::AssertionResult QueriesMatch(std::string_view actual, std::string_view expected);

// Checks one parameter of a query, with the same masking.
::testing::AssertionResult ParameterIs(std::string_view query, std::string_view name, std::string_view expected);

// The query of a raw "GET /<script>?<query> HTTP/1.1..." request; it
// carries the credentials, so compare it, never print it.
std::string_view QueryOf(std::string_view request);

// Checks that a raw request is exactly
// "GET /<script>?<query> HTTP/1.1\r\nHost: <host>\r\nContent-Length: 0\r\n\r\n"
// with the expected query, without ever printing the request.
::testing::AssertionResult RequestMatches(std::string_view request, std::string_view script, std::string_view host,
                                          std::string_view expected_query);

}  // namespace velmo::test
