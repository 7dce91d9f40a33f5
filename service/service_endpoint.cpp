#include "service/service_endpoint.h"

#include "build_settings.h"
#include "service/https_memory.h"

namespace velmo::service {

ServiceEndpoint ProductServiceEndpoint() {
    return ServiceEndpoint{build::kServiceHost, build::kServicePort, std::nullopt, build::kServiceHttpsPort,
                           UserHttpsMemory()};
}

}  // namespace velmo::service
