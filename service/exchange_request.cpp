#include "service/exchange_request.h"

#include "service/service_connection.h"

namespace velmo::service {

std::optional<std::string> ExchangeRequest(const ServiceEndpoint& service, std::string_view script,
                                           std::string_view query, const ServiceLimits& limits, Channel channel) {
    ServiceConnection connection;
    std::string reply;
    const bool opened = channel == Channel::kTls
                            ? connection.OpenTls(service.host, service.https_port, limits.https_connect_limit)
                            : connection.Open(service.host, service.port, limits.time_limit);
    if (opened) {
        std::string request;
        request.append("GET /").append(script).append("?").append(query);
        request.append(" HTTP/1.1\r\nHost: ").append(service.host).append("\r\nContent-Length: 0\r\n\r\n");
        if (connection.Send(request, limits.time_limit) > 0 && connection.Receive(reply, limits.time_limit) > 0) {
            connection.Shutdown(limits.closing_wait);
            connection.Close();
            return reply;
        }
    }
    connection.Shutdown(limits.failed_closing_wait);
    connection.Close();
    return std::nullopt;
}

}  // namespace velmo::service
