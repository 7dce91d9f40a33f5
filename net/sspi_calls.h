#pragma once

#include <winsock2.h>
#include <windows.h>

#define SECURITY_WIN32
// The chain parameters with their URL-retrieval limit.
#define CERT_CHAIN_PARA_HAS_EXTRA_FIELDS
#include <security.h>
#include <wincrypt.h>

// The SSPI and chain calls a TLS session on Windows makes
// (tls_session_win32.cpp), in one table that a test can replace to script
// what Windows does and Wine never shows: a renegotiation, a service that
// asks for a client certificate, an older Windows that refuses
// SCH_CREDENTIALS, a chain build that would fetch beyond the limit. A
// session takes the table in place when it starts.
namespace velmo::net {

struct SspiCalls {
    decltype(&AcquireCredentialsHandleW) acquire_credentials;
    decltype(&InitializeSecurityContextW) initialize_context;
    decltype(&QueryContextAttributesW) query_attributes;
    decltype(&EncryptMessage) encrypt;
    decltype(&DecryptMessage) decrypt;
    decltype(&ApplyControlToken) apply_control_token;
    decltype(&CertGetCertificateChain) get_chain;
    decltype(&CertVerifyCertificateChainPolicy) verify_chain_policy;
};

// The system's own calls.
SspiCalls SystemSspiCalls();

// The calls in place.
SspiCalls CurrentSspiCalls();

// Puts `calls` in place and returns those it replaces.
SspiCalls ReplaceSspiCalls(const SspiCalls& calls);

}  // namespace velmo::net
