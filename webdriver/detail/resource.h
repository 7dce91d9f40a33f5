#pragma once

#include <cstdint>
#include <string>

#include <picojson.h>

#include "webdriver/detail/http_client.h"
#include "webdriver/detail/shared.h"

namespace webdriver::detail {

enum class Ownership : std::int32_t {
    Owner = 0,     // the driver-side object is deleted when the resource goes
    Observer = 1,  // the driver-side object is left alone
};

// base + "/" + tail, with exactly one slash between them; either side alone
// when the other is empty.
std::string JoinUrl(const std::string& base, const std::string& tail);

// One path the driver serves (its root, a session, an element). Sends
// commands relative to that path and judges every reply's envelope.
class Resource : public SharedObjectBase {
public:
    Resource(Shared<IHttpClient> transport, Shared<Resource> parent, std::string url, Ownership ownership);
    // An Owner resource deletes its driver-side object here; a failure of
    // that DELETE is dropped, so destruction never raises.
    ~Resource() override;

    const std::string& GetUrl() const { return url_; }
    const Shared<IHttpClient>& GetTransport() const { return transport_; }

    picojson::value Get(const std::string& command);
    picojson::value Delete(const std::string& command);
    // A null value is sent as an empty body.
    picojson::value Post(const std::string& command, const picojson::value& value);
    // The result as text, whatever its kind: null reads as "null".
    std::string GetValue(const std::string& command);

protected:
    virtual picojson::value ExtractValue(picojson::object& reply) const;
    virtual void DeleteResource();

private:
    using TransportOperation = HttpResponse (IHttpClient::*)(const std::string& url);

    picojson::value Download(const std::string& command, TransportOperation operation, const char* method);
    picojson::value Upload(const std::string& command, const picojson::value& value);
    picojson::value ProcessResponse(const HttpResponse& response) const;

    Shared<IHttpClient> transport_;
    Shared<Resource> parent_;
    std::string url_;
    Ownership ownership_;
};

// The driver's root: its result is the whole reply, envelope included,
// because a new session's id travels beside the value.
class RootResource : public Resource {
public:
    RootResource(Shared<IHttpClient> transport, std::string url);

protected:
    picojson::value ExtractValue(picojson::object& reply) const override;
};

// A resource at name/id below the parent, on the parent's transport.
Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership);

}  // namespace webdriver::detail
