#pragma once
// The plain-HTTP request for the device certificate (GET /ssl_cert.pem), made before any
// TLS channel exists. The peer is not trusted yet, so every part of its reply is bounded:
// the whole request has one time-out, the reply head and the body have size caps.

#include <cstddef>
#include <string>

namespace Kyx {

inline constexpr size_t kMaxCertificateReply = 64 * 1024;      // body bytes
inline constexpr size_t kMaxCertificateReplyHead = 16 * 1024;  // status line and header lines

enum class CertificateFetch {
    Reply,      // a complete reply arrived (any status)
    NoResponse, // no usable reply: connection refused, time-out, broken or over-long reply head
    Failed,     // the request itself failed (body over the cap, library error); see error
};

struct CertificateReply {
    CertificateFetch outcome = CertificateFetch::NoResponse;
    long status = 0;   // HTTP status of a Reply
    std::string body;  // at most kMaxCertificateReply bytes
    std::string error; // description for Failed ("Canceled" when the body exceeded the cap)
};

// GET http://address:port/ssl_cert.pem over plain HTTP/1.1 without proxies, redirects or
// extra headers. timeoutMs bounds the whole request, connection included.
CertificateReply fetchDeviceCertificate(const std::string& address, int port, int timeoutMs);

} // namespace Kyx
