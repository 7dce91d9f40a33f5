#pragma once

#include <string>
#include <vector>

#include "webdriver/by.h"
#include "webdriver/detail/shared.h"
#include "webdriver/element.h"
#include "webdriver/keys.h"

namespace webdriver {

namespace detail {
class Resource;
class SessionFactory;
}  // namespace detail

// One browser session on the driver. The driver is told to end it (DELETE)
// when this object and every element found through it are gone.
class Session {
public:
    Session(detail::Shared<detail::Resource> resource, detail::Shared<detail::SessionFactory> factory);
    Session(const Session&) = default;
    Session(Session&&) = default;
    Session& operator=(const Session&) = default;
    Session& operator=(Session&&) = default;
    virtual ~Session() = default;

    void Navigate(const std::string& url) const;
    std::string GetUrl() const;
    void SetImplicitTimeoutMs(int milliseconds) const;

    Element FindElement(const By& by) const;
    std::vector<Element> FindElements(const By& by) const;

    // The page's keyboard: what it is sent is typed into the page's active
    // element.
    Keyboard GetKeyboard() const;
    void SendKeys(const std::vector<std::string>& keys) const;

private:
    // Declared in this order so that the factory is released first.
    detail::Shared<detail::Resource> resource_;
    detail::Shared<detail::SessionFactory> factory_;
};

}  // namespace webdriver
