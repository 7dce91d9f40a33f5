#include "webdriver/keys.h"

#include <utility>

#include "webdriver/conversions.h"
#include "webdriver/detail/resource.h"

namespace webdriver {

Keyboard::Keyboard(detail::Shared<detail::Resource> resource, std::string command)
    : resource_(std::move(resource)), command_(std::move(command)) {}

void Keyboard::SendKeys(const std::vector<std::string>& keys) const {
    picojson::object request;
    if (resource_->GetDialect() == Dialect::Standard) {
        std::string text;
        for (const std::string& key : keys) {
            text += key;
        }
        request["text"] = ToJson(text);
    } else {
        request["value"] = ToJson(keys);
    }
    resource_->Post(command_, picojson::value(std::move(request)));
}

void Keyboard::SendKeys(const std::string& keys) const { SendKeys(std::vector<std::string>{keys}); }

}  // namespace webdriver
