#include "service/https_first.h"

#include "service/exchange_request.h"
#include "service/https_memory.h"

namespace velmo::service {

std::optional<std::string> ExchangeHttpsFirst(const ServiceEndpoint& service, std::string_view script,
                                              std::string_view query, const ServiceLimits& limits,
                                              const ReplyCounts& counts) {
    if (service.https_port != 0) {
        const bool remembered = RemembersHttps(service.https_memory, service.host);
        std::optional<std::string> reply = ExchangeRequest(service, script, query, limits, Channel::kTls);
        if (reply && counts(ReplyText(*reply))) {
            if (!remembered) {
                RememberHttps(service.https_memory, service.host);
            }
            return reply;
        }
        if (remembered) {
            return reply;
        }
    }
    return ExchangeRequest(service, script, query, limits, Channel::kPlain);
}

}  // namespace velmo::service
