#pragma once
// Building the mutual-TLS gRPC channel to the device.

#include <memory>
#include <string>

namespace grpc {
class Channel;
class ClientContext;
}

namespace Kyx {

struct DownloaderConfig;

enum class PemRole { RootCertificates, ClientPrivateKey, ClientCertificateChain };

// The authority name from the subject of the first certificate of a PEM text: the subject's
// one-line form without a leading "CN=". Empty when no name was found; a text that holds no
// certificate is reported as "Reading certificate chain file failed" on standard error.
std::string authorityFromCertificate(const std::string& pem);

// True when the first certificate of pem chains to one of the root certificates
// (further certificates of pem serve as intermediates). On failure, why says what failed.
bool verifyDeviceCertificate(const std::string& pem, const std::string& rootPem, std::string& why);

// DER bytes of the first certificate of a PEM text; empty when there is none.
std::string certificateDer(const std::string& pem);

// The PEM text for a role from the configured file; false when the file cannot be read.
// A role without a configured file yields an empty text.
bool clientCredentialPem(const DownloaderConfig& config, PemRole role, std::string& pem);

// Fetches the device certificate over HTTP, checks it and builds the channel. Empty on
// failure (also when the client key does not belong to the client certificate), after the
// diagnostics have been printed. deviceCertDer receives the DER bytes of the fetched
// certificate; the channel's TLS handshake refuses a device that presents any other, so no
// request ever reaches it.
std::shared_ptr<grpc::Channel> createSecureChannel(const std::string& address, const DownloaderConfig& config,
                                                   std::string& deviceCertDer);

// True when the peer of a finished or running call presented the certificate with these DER
// bytes (a second look at what the handshake already enforced).
bool peerPresentsCertificate(const grpc::ClientContext& context, const std::string& deviceCertDer);

} // namespace Kyx
