#include "service/https_first.h"

#include "service/exchange_request.h"
#include "service/host_lookup.h"
#include "service/https_memory.h"

namespace velmo::service {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "HTTP/<version> 2xx", as the status line of a successful answer starts.
bool SaysSuccess(std::string_view reply) {
    if (!reply.starts_with("HTTP/")) {
        return false;
    }
    const std::size_t code = reply.find(' ') + 1;
    const std::size_t line_end = reply.find_first_of("\r\n");
    return code != 0 && code + 3 <= std::min(line_end, reply.size()) && reply[code] == '2' &&
           IsDigit(reply[code + 1]) && IsDigit(reply[code + 2]) &&
           (code + 3 == reply.size() || reply[code + 3] == ' ' || reply[code + 3] == '\r');
}

std::optional<std::string> ReplyOf(Exchanged exchanged) {
    if (exchanged.reply.empty()) {
        return std::nullopt;
    }
    return std::move(exchanged.reply);
}

}  // namespace

std::optional<std::string> ExchangeHttpsFirst(const ServiceEndpoint& service, std::string_view script,
                                              std::string_view query, const ServiceLimits& limits,
                                              const ReplyCounts& counts) {
    const HostLookup lookup(service.host);
    const auto in_plain = [&] { return ReplyOf(ExchangeRequest(service, lookup, script, query, limits)); };
    if (service.https_port == 0) {
        return in_plain();
    }
    const bool remembered = RemembersHttps(service.https_memory, service.host);
    Exchanged over_tls = ExchangeRequest(service, lookup, script, query, limits, Channel::kTls);
    const std::string_view text = ReplyText(over_tls.reply);
    const bool another_site = over_tls.whole && !(SaysSuccess(text) && counts(text));
    if (!over_tls.sent || another_site) {
        return remembered ? std::nullopt : in_plain();
    }
    if (over_tls.whole && !remembered) {
        RememberHttps(service.https_memory, service.host);
    }
    return ReplyOf(std::move(over_tls));
}

}  // namespace velmo::service
