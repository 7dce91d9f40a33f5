#include "tests/webdriver/test_site.h"

namespace velmo::test {

namespace {

constexpr char kHomePage[] = R"html(<!DOCTYPE html>
<html><head><title>Track</title></head><body>
<h1>Track</h1>
<ul id="list"><li class="item">One</li><li class="item">Two</li></ul>
<ol><li>Outside</li></ol>
<a id="next" href="/next" data-kind="race">Next race</a>
<button id="press" onclick="this.textContent='Pressed'">Press</button>
<button id="later" onclick="setTimeout(function () {
  var p = document.createElement('p'); p.id = 'late'; p.textContent = 'Arrived'; document.body.appendChild(p);
}, 500)">Later</button>
<input id="name" type="text">
<form action="/submitted" method="get"><input id="query" name="q" type="text"></form>
</body></html>
)html";

constexpr char kSubmittedPage[] = R"html(<!DOCTYPE html>
<html><head><title>Submitted</title></head><body><h1 id="submitted">Submitted</h1></body></html>
)html";

}  // namespace

TestSite::TestSite()
    : server_([](const httplib::Request& request, httplib::Response& response) {
          if (request.path == "/") {
              response.set_content(kHomePage, "text/html; charset=utf-8");
          } else if (request.path == "/submitted") {
              response.set_content(kSubmittedPage, "text/html; charset=utf-8");
          } else {
              response.status = 404;
          }
      }) {}

}  // namespace velmo::test
