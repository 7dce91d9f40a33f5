/*
 * Builds a session's elements and finders, handing each a counted reference to the factory itself,
 * so the factory must already be held by a Shared when these methods are called.
 */
#include "webdriver/detail/session_factory.h"

#include <utility>

#include "webdriver/detail/resource.h"

namespace webdriver::detail {

SessionFactory::SessionFactory(Shared<Resource> session_resource) : session_resource_(std::move(session_resource)) {}

Element SessionFactory::MakeElement(const std::string& id) {
    return Element(id, MakeChildResource(session_resource_, "element", id, Ownership::Observer),
                   Shared<IFinderFactory>(this));
}

Finder SessionFactory::MakeFinder(const Shared<Resource>& context) {
    return Finder(context, Shared<IElementFactory>(this));
}

}  // namespace webdriver::detail
