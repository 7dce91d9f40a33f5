#include "webdriver/session.h"

#include <utility>

#include "webdriver/detail/resource.h"
#include "webdriver/detail/session_factory.h"
#include "webdriver/detail/types.h"

namespace webdriver {

Session::Session(detail::Shared<detail::Resource> resource, detail::Shared<detail::SessionFactory> factory)
    : resource_(std::move(resource)), factory_(std::move(factory)) {}

void Session::Navigate(const std::string& url) const {
    picojson::object request;
    request["url"] = picojson::value(url);
    resource_->Post("url", picojson::value(std::move(request)));
}

std::string Session::GetUrl() const { return resource_->GetValue("url"); }

void Session::SetImplicitTimeoutMs(int milliseconds) const {
    const picojson::value time(static_cast<double>(milliseconds));
    picojson::object request;
    if (resource_->GetDialect() == Dialect::Standard) {
        request["implicit"] = time;
        resource_->Post("timeouts", picojson::value(std::move(request)));
        return;
    }
    request["ms"] = time;
    resource_->Post("timeouts/implicit_wait", picojson::value(std::move(request)));
}

Element Session::FindElement(const By& by) const { return factory_->MakeFinder(resource_).FindElement(by); }

std::vector<Element> Session::FindElements(const By& by) const {
    return factory_->MakeFinder(resource_).FindElements(by);
}

// The standard has no keys command for the page: what the page is sent goes
// to its active element, looked up as the keyboard is taken.
Keyboard Session::GetKeyboard() const {
    if (resource_->GetDialect() == Dialect::Standard) {
        return factory_->MakeElement(detail::ReadElementRef(resource_->Get("element/active"))).GetKeyboard();
    }
    return Keyboard(resource_, "keys");
}

void Session::SendKeys(const std::vector<std::string>& keys) const { GetKeyboard().SendKeys(keys); }

}  // namespace webdriver
