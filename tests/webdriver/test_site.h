#pragma once

#include <string>

#include "tests/support/loopback_server.h"

namespace velmo::test {

// A small site on loopback for the browser: "/" holds a heading, lists,
// a link, buttons (one adds the element #late after 500 ms), an input and a
// one-field form (#query, named q) that submits to "/submitted".
class TestSite {
public:
    TestSite();

    // "http://127.0.0.1:PORT" with the given path.
    std::string Url(const std::string& path) const { return "http://" + server_.Address() + path; }

private:
    LoopbackServer server_;
};

}  // namespace velmo::test
