#include "service/https_first.h"

#include <utility>

#include "service/exchange_request.h"
#include "service/host_lookup.h"
#include "service/https_memory.h"

namespace velmo::service {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A status line of "HTTP/<version> 2xx", then a space or the line's end, as
// a successful answer's starts.
bool SaysSuccess(std::string_view reply) {
    const std::string_view line = reply.substr(0, reply.find_first_of("\r\n"));
    const std::size_t space = line.find(' ');
    if (!line.starts_with("HTTP/") || space == std::string_view::npos) {
        return false;
    }
    const std::string_view code = line.substr(space + 1, line.find(' ', space + 1) - space - 1);
    return code.size() == 3 && code[0] == '2' && IsDigit(code[1]) && IsDigit(code[2]);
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
