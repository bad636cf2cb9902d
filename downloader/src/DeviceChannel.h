#pragma once
// Building the mutual-TLS gRPC channel to the device.

#include <memory>
#include <string>
#include <string_view>

namespace grpc {
class Channel;
class ClientContext;
}

namespace Kyx {

struct DownloaderConfig;
namespace platform { class FileText; }

enum class PemRole { RootCertificates, ClientPrivateKey, ClientCertificateChain };

// The authority name from the subject of the first certificate of a PEM text: the subject's
// one-line form without a leading "CN=". Empty when no name was found; a text that holds no
// certificate is reported as "Reading certificate chain file failed" on standard error.
std::string authorityFromCertificate(const std::string& pem);

// True when the first certificate of pem chains to one of the root certificates
// (further certificates of pem serve as intermediates). On failure, why says what failed.
bool verifyDeviceCertificate(std::string_view pem, std::string_view rootPem, std::string& why);

// DER bytes of the first certificate of a PEM text; empty when there is none.
std::string certificateDer(const std::string& pem);

// The PEM text for a role from the configured file, read into a buffer that is wiped when it
// is released; false with the reason (why) when the file cannot be read, is not a regular
// file or is larger than 1 MiB. A role without a configured file yields an empty text.
bool clientCredentialPem(const DownloaderConfig& config, PemRole role, platform::FileText& pem, std::string& why);

// Reads the program's own credentials, fetches the device certificate over HTTP, checks it and
// builds the channel. Empty on failure (also when a credential file cannot be read, or the
// client key is missing, holds no key or does not belong to the client certificate), after
// the diagnostics have been printed; credentials are checked before the device is contacted. deviceCertDer receives the DER bytes of the fetched
// certificate; the channel's TLS handshake refuses a device that presents any other, so no
// request ever reaches it.
std::shared_ptr<grpc::Channel> createSecureChannel(const std::string& address, const DownloaderConfig& config,
                                                   std::string& deviceCertDer);

// True when the peer of a finished or running call presented the certificate with these DER
// bytes (a second look at what the handshake already enforced).
bool peerPresentsCertificate(const grpc::ClientContext& context, const std::string& deviceCertDer);

} // namespace Kyx
