#include "service/exchange_request.h"

namespace velmo::service {

Exchanged ExchangeRequest(const ServiceEndpoint& service, const HostLookup& lookup, std::string_view script,
                          std::string_view query, const ServiceLimits& limits, Channel channel) {
    ServiceConnection connection;
    Exchanged exchanged;
    const bool opened = channel == Channel::kTls
                            ? connection.OpenTls(lookup, service.https_port, limits.https_connect_limit)
                            : connection.Open(lookup, service.port, limits.time_limit);
    if (opened) {
        std::string request;
        request.append("GET /").append(script).append("?").append(query);
        request.append(" HTTP/1.1\r\nHost: ").append(service.host).append("\r\nContent-Length: 0\r\n\r\n");
        exchanged.sent = true;
        if (connection.Send(request, limits.time_limit) > 0 &&
            connection.Receive(exchanged.reply, limits.time_limit) > 0) {
            exchanged.whole = connection.ReplyWhole();
            connection.Shutdown(limits.closing_wait);
            connection.Close();
            return exchanged;
        }
    }
    connection.Shutdown(limits.failed_closing_wait);
    connection.Close();
    return exchanged;
}

}  // namespace velmo::service
