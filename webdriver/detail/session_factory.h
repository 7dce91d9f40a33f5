#pragma once

#include <string>

#include "webdriver/detail/factories.h"
#include "webdriver/detail/finder.h"
#include "webdriver/detail/shared.h"

namespace webdriver::detail {

// Makes the finders and elements of one session. Every element holds it and,
// through the element's resource, the session resource, so the session ends
// on the driver only once the last element is gone.
class SessionFactory : public IElementFactory, public IFinderFactory, public SharedObjectBase {
public:
    explicit SessionFactory(Shared<Resource> session_resource);

    Element MakeElement(const std::string& id) override;
    Finder MakeFinder(const Shared<Resource>& context) override;

private:
    Shared<Resource> session_resource_;
};

}  // namespace webdriver::detail
