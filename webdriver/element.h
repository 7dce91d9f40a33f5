#pragma once

#include <string>
#include <vector>

#include "webdriver/by.h"
#include "webdriver/detail/shared.h"
#include "webdriver/keys.h"

namespace webdriver {

namespace detail {
class Resource;
class IFinderFactory;
}  // namespace detail

// A handle to one element of the page. Destroying it sends nothing to the
// driver; while it exists it keeps the session open there. A default-made
// element is empty and every operation on it fails before sending.
class Element {
public:
    Element() = default;
    Element(std::string id, detail::Shared<detail::Resource> resource,
            detail::Shared<detail::IFinderFactory> finder_factory);

    const std::string& GetId() const { return id_; }

    Element FindElement(const By& by) const;
    std::vector<Element> FindElements(const By& by) const;

    std::string GetText() const;
    // An attribute the element lacks reads as the text "null".
    std::string GetAttribute(const std::string& name) const;

    void Click() const;
    void Clear() const;
    Keyboard GetKeyboard() const;
    void SendKeys(const std::string& keys) const;

private:
    const detail::Shared<detail::Resource>& GetResource() const;

    std::string id_;
    detail::Shared<detail::Resource> resource_;
    detail::Shared<detail::IFinderFactory> finder_factory_;
};

}  // namespace webdriver
