#include "service/service_endpoint.h"

#include "build_settings.h"

namespace velmo::service {

ServiceEndpoint ProductServiceEndpoint() {
    return ServiceEndpoint{build::kServiceHost, build::kServicePort, std::nullopt};
}

}  // namespace velmo::service
