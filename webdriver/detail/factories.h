#pragma once

#include <string>

#include "webdriver/detail/shared.h"

namespace webdriver {
class Element;
}

namespace webdriver::detail {

class Finder;
class Resource;

// SessionFactory is the only implementation of both interfaces; they stay
// because the client's defined layout makes elements and finders through them.
class IFinderFactory {
public:
    // A finder that searches below the given context (the page or an element).
    virtual Finder MakeFinder(const Shared<Resource>& context) = 0;
    virtual ~IFinderFactory() = default;
};

class IElementFactory {
public:
    virtual Element MakeElement(const std::string& id) = 0;
    virtual ~IElementFactory() = default;
};

}  // namespace webdriver::detail
