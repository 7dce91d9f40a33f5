#include "webdriver/detail/finder.h"

#include <utility>

#include "webdriver/conversions.h"
#include "webdriver/detail/checks.h"
#include "webdriver/detail/resource.h"
#include "webdriver/detail/types.h"

namespace webdriver::detail {

namespace {

picojson::value SearchRequest(const By& by) {
    picojson::object request;
    request["using"] = picojson::value(by.strategy);
    request["value"] = picojson::value(by.value);
    return picojson::value(std::move(request));
}

}  // namespace

Finder::Finder(Shared<Resource> context, Shared<IElementFactory> element_factory)
    : context_(std::move(context)), element_factory_(std::move(element_factory)) {}

Element Finder::FindElement(const By& by) const {
    return WithContext(
        "webdriver::detail::Finder::FindElement",
        [&] { return "context: " + context_->GetUrl() + ", strategy: " + by.strategy + ", value: " + by.value; },
        [&] {
            const picojson::value ref = context_->Post("element", SearchRequest(by));
            return element_factory_->MakeElement(ReadElementRef(ref));
        });
}

std::vector<Element> Finder::FindElements(const By& by) const {
    return WithContext(
        "webdriver::detail::Finder::FindElements",
        [&] { return "context: " + context_->GetUrl() + ", strategy: " + by.strategy + ", value: " + by.value; },
        [&] {
            const picojson::value refs = context_->Post("elements", SearchRequest(by));
            return FromJson(
                refs, [&](const picojson::value& ref) { return element_factory_->MakeElement(ReadElementRef(ref)); });
        });
}

}  // namespace webdriver::detail
