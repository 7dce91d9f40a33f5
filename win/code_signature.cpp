#include "win/code_signature.h"

#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include <string>

#include "win/positioned_read.h"

namespace velmo::win {
namespace {

// Holds WinVerifyTrust's state, which owns the signer's certificates, and
// releases it when it goes.
class TrustVerification {
public:
    TrustVerification(HANDLE file, const wchar_t* path) {
        file_.cbStruct = sizeof(file_);
        file_.pcwszFilePath = path;
        file_.hFile = file;
        data_.cbStruct = sizeof(data_);
        data_.dwUIChoice = WTD_UI_NONE;
        data_.fdwRevocationChecks = WTD_REVOKE_NONE;
        data_.dwUnionChoice = WTD_CHOICE_FILE;
        data_.pFile = &file_;
        data_.dwStateAction = WTD_STATEACTION_VERIFY;
        data_.dwProvFlags = WTD_REVOCATION_CHECK_NONE;
        result_ = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    ~TrustVerification() {
        data_.dwStateAction = WTD_STATEACTION_CLOSE;
        WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action_, &data_);
    }
    TrustVerification(const TrustVerification&) = delete;
    TrustVerification& operator=(const TrustVerification&) = delete;

    bool Passed() const { return result_ == 0; }

    // The signer's certificate, and the time it is judged at: the signature's
    // time stamp when it has one, else now.
    const CRYPT_PROVIDER_SGNR* Signer() const {
        CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(data_.hWVTStateData);
        return provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    }

private:
    GUID action_ = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    WINTRUST_FILE_INFO file_{};
    WINTRUST_DATA data_{};
    LONG result_ = -1;
};

class CertificateChain {
public:
    CertificateChain(PCCERT_CONTEXT leaf, FILETIME as_of) {
        static char code_signing[] = szOID_PKIX_KP_CODE_SIGNING;
        LPSTR usages[] = {code_signing};
        CERT_CHAIN_PARA parameters{};
        parameters.cbSize = sizeof(parameters);
        parameters.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
        parameters.RequestedUsage.Usage.cUsageIdentifier = 1;
        parameters.RequestedUsage.Usage.rgpszUsageIdentifier = usages;
        // The signature's own certificates supply the intermediates.
        // No certificate is fetched from the network: the check takes milliseconds.
        if (!CertGetCertificateChain(nullptr, leaf, &as_of, leaf->hCertStore, &parameters,
                                     CERT_CHAIN_CACHE_ONLY_URL_RETRIEVAL, nullptr, &chain_)) {
            chain_ = nullptr;
        }
    }
    ~CertificateChain() {
        if (chain_) {
            CertFreeCertificateChain(chain_);
        }
    }
    CertificateChain(const CertificateChain&) = delete;
    CertificateChain& operator=(const CertificateChain&) = delete;

    // WinVerifyTrust alone accepts an untrusted signer under some systems, and
    // the Authenticode policy alone a chain that stops short of any root: both
    // the chain's own status and the policy must be clean.
    bool PassesAuthenticodePolicy() const {
        if (!chain_ || chain_->TrustStatus.dwErrorStatus != CERT_TRUST_NO_ERROR) {
            return false;
        }
        CERT_CHAIN_POLICY_PARA policy{};
        policy.cbSize = sizeof(policy);
        CERT_CHAIN_POLICY_STATUS status{};
        status.cbSize = sizeof(status);
        return CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_AUTHENTICODE, chain_, &policy, &status) &&
               status.dwError == 0;
    }

private:
    PCCERT_CHAIN_CONTEXT chain_ = nullptr;
};

std::wstring Organisation(PCCERT_CONTEXT certificate) {
    static char organisation[] = szOID_ORGANIZATION_NAME;
    const DWORD length = CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, organisation, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring name(length, L'\0');
    CertGetNameStringW(certificate, CERT_NAME_ATTR_TYPE, 0, organisation, name.data(), length);
    name.resize(length - 1);
    return name;
}

bool ReadWhole(HANDLE file, ULONGLONG offset, void* into, DWORD size) {
    return ReadAt(file, offset, into, size) == size;
}

}  // namespace

std::optional<bool> CarriesSignature(HANDLE file) {
    IMAGE_DOS_HEADER dos{};
    IMAGE_NT_HEADERS64 headers{};
    if (!ReadWhole(file, 0, &dos, sizeof(dos)) || dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew <= 0 ||
        !ReadWhole(file, static_cast<ULONGLONG>(dos.e_lfanew), &headers, sizeof(headers)) ||
        headers.Signature != IMAGE_NT_SIGNATURE || headers.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR64_MAGIC ||
        headers.FileHeader.SizeOfOptionalHeader < sizeof(headers.OptionalHeader)) {
        return std::nullopt;
    }
    if (headers.OptionalHeader.NumberOfRvaAndSizes <= IMAGE_DIRECTORY_ENTRY_SECURITY) {
        return false;
    }
    const IMAGE_DATA_DIRECTORY& table = headers.OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_SECURITY];
    return table.VirtualAddress != 0 || table.Size != 0;
}

bool SignedByPublisher(HANDLE file, const wchar_t* path, std::wstring_view publisher) {
    const TrustVerification verification(file, path);
    if (!verification.Passed()) {
        return false;
    }
    const CRYPT_PROVIDER_SGNR* signer = verification.Signer();
    const CRYPT_PROVIDER_CERT* certificate =
        signer ? WTHelperGetProvCertFromChain(const_cast<CRYPT_PROVIDER_SGNR*>(signer), 0) : nullptr;
    if (!certificate || !certificate->pCert) {
        return false;
    }
    return CertificateChain(certificate->pCert, signer->sftVerifyAsOf).PassesAuthenticodePolicy() &&
           Organisation(certificate->pCert) == publisher;
}

}  // namespace velmo::win
