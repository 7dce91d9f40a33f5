#include "net/sspi_calls.h"

#include <mutex>

namespace velmo::net {
namespace {

std::mutex calls_mutex;
SspiCalls calls_in_place = SystemSspiCalls();

}  // namespace

SspiCalls SystemSspiCalls() {
    return SspiCalls{&AcquireCredentialsHandleW,
                     &InitializeSecurityContextW,
                     &QueryContextAttributesW,
                     &EncryptMessage,
                     &DecryptMessage,
                     &ApplyControlToken,
                     &CertGetCertificateChain,
                     &CertVerifyCertificateChainPolicy};
}

SspiCalls CurrentSspiCalls() {
    const std::lock_guard lock(calls_mutex);
    return calls_in_place;
}

SspiCalls ReplaceSspiCalls(const SspiCalls& calls) {
    const std::lock_guard lock(calls_mutex);
    const SspiCalls replaced = calls_in_place;
    calls_in_place = calls;
    return replaced;
}

}  // namespace velmo::net
