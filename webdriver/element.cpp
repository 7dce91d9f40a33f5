#include "webdriver/element.h"

#include <utility>

#include "webdriver/detail/checks.h"
#include "webdriver/detail/finder.h"
#include "webdriver/detail/resource.h"

namespace webdriver {

Element::Element(std::string id, detail::Shared<detail::Resource> resource,
                 detail::Shared<detail::IFinderFactory> finder_factory)
    : id_(std::move(id)), resource_(std::move(resource)), finder_factory_(std::move(finder_factory)) {}

const detail::Shared<detail::Resource>& Element::GetResource() const {
    WEBDRIVER_CHECK(resource_, "Attempt to use empty element");
    return resource_;
}

Element Element::FindElement(const By& by) const {
    const auto& resource = GetResource();
    return finder_factory_->MakeFinder(resource).FindElement(by);
}

std::vector<Element> Element::FindElements(const By& by) const {
    const auto& resource = GetResource();
    return finder_factory_->MakeFinder(resource).FindElements(by);
}

std::string Element::GetText() const { return GetResource()->GetValue("text"); }

// The wire protocol gives a link's or an image's present address resolved
// against the page, the standard's attribute command gives it as written:
// in the standard's dialect the resolved address is the element's property.
std::string Element::GetAttribute(const std::string& name) const {
    const auto& resource = GetResource();
    const std::string attribute = resource->GetValue("attribute/" + name);
    const bool address = name == "href" || name == "src";
    if (resource->GetDialect() != Dialect::Standard || !address || attribute.empty() || attribute == "null") {
        return attribute;
    }
    const std::string resolved = resource->GetValue("property/" + name);
    return resolved == "null" ? attribute : resolved;
}

void Element::Click() const { GetResource()->Post("click", picojson::value()); }

void Element::Clear() const { GetResource()->Post("clear", picojson::value()); }

Keyboard Element::GetKeyboard() const { return Keyboard(GetResource(), "value"); }

void Element::SendKeys(const std::string& keys) const { GetKeyboard().SendKeys(keys); }

}  // namespace webdriver
