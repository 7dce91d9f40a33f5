#pragma once

#include <cstdint>
#include <string>

#include <picojson.h>

#include "webdriver/detail/http_client.h"
#include "webdriver/detail/shared.h"
#include "webdriver/dialect.h"

namespace webdriver::detail {

enum class Ownership : std::int32_t {
    Owner = 0,     // the driver-side object is deleted when the resource goes
    Observer = 1,  // the driver-side object is left alone
};

// The rules a reply is judged by: a dialect's, or, for a new-session
// request in the wire protocol's form, those of whichever dialect the driver
// answers in.
enum class ReplyRules {
    WireProtocol,
    Standard,
    // A reply without a status is the standard's; when it refuses the
    // request in the standard's shape, it comes back whole instead of
    // raising, so that the client can ask again in the standard's form.
    EitherDialect,
};

// base + "/" + tail, with exactly one slash between them; either side alone
// when the other is empty.
std::string JoinUrl(const std::string& base, const std::string& tail);

// One path the driver serves (its root, a session, an element). Sends
// commands relative to that path, in its session's dialect, and judges every
// reply's envelope by that dialect's rules.
class Resource : public SharedObjectBase {
public:
    Resource(Shared<IHttpClient> transport, Shared<Resource> parent, std::string url, Ownership ownership,
             Dialect dialect = Dialect::WireProtocol);
    // An Owner resource deletes its driver-side object here; a failure of
    // that DELETE is dropped, so destruction never raises.
    ~Resource() override;

    const std::string& GetUrl() const { return url_; }
    const Shared<IHttpClient>& GetTransport() const { return transport_; }
    Dialect GetDialect() const { return dialect_; }

    picojson::value Get(const std::string& command);
    picojson::value Delete(const std::string& command);
    // A null value is sent as an empty body in the wire protocol and as an
    // empty object in the standard's, which wants an object for every POST.
    picojson::value Post(const std::string& command, const picojson::value& value);
    // The result as text, whatever its kind: null reads as "null".
    std::string GetValue(const std::string& command);

protected:
    virtual picojson::value ExtractValue(picojson::object& reply) const;
    virtual void DeleteResource();

    picojson::value Upload(const std::string& command, const picojson::value& value, ReplyRules rules);

private:
    using TransportOperation = HttpResponse (IHttpClient::*)(const std::string& url);

    ReplyRules Rules() const;
    picojson::value Download(const std::string& command, TransportOperation operation, const char* method);
    picojson::value ProcessResponse(const HttpResponse& response, ReplyRules rules) const;

    Shared<IHttpClient> transport_;
    Shared<Resource> parent_;
    std::string url_;
    Ownership ownership_;
    Dialect dialect_;
};

// The driver's root: its result is the whole reply, envelope included,
// because a new session's id travels beside the value.
class RootResource : public Resource {
public:
    RootResource(Shared<IHttpClient> transport, std::string url);

    // POST "session" with the request, its reply judged by the given rules.
    picojson::value RequestSession(const picojson::value& request, ReplyRules rules);

protected:
    picojson::value ExtractValue(picojson::object& reply) const override;
};

// A resource at name/id below the parent, on the parent's transport, in the
// parent's dialect or the one given.
Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership);
Shared<Resource> MakeChildResource(const Shared<Resource>& parent, const std::string& name, const std::string& id,
                                   Ownership ownership, Dialect dialect);

}  // namespace webdriver::detail
