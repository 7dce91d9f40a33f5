#pragma once

#include <vector>

#include "webdriver/by.h"
#include "webdriver/detail/factories.h"
#include "webdriver/detail/shared.h"
#include "webdriver/element.h"

namespace webdriver::detail {

// One element search below a context resource.
class Finder {
public:
    Finder(Shared<Resource> context, Shared<IElementFactory> element_factory);

    Element FindElement(const By& by) const;
    // No match is no failure: the list is then empty.
    std::vector<Element> FindElements(const By& by) const;

private:
    Shared<Resource> context_;
    Shared<IElementFactory> element_factory_;
};

}  // namespace webdriver::detail
