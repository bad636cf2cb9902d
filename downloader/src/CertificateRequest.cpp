#include "CertificateRequest.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace Kyx {
namespace {

struct Transfer {
    std::string body;
    size_t headBytes = 0;
    bool bodyTooLarge = false;
    bool headTooLarge = false;
};

// curl calls these from C code: they must not throw.
size_t onBody(char* data, size_t size, size_t count, void* user) noexcept
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > kMaxCertificateReply - t->body.size()) {
        t->bodyTooLarge = true;
        return 0; // fewer bytes than offered: curl ends the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, bytes); // cannot allocate: the capacity was reserved up front
    return bytes;
}

// Called once per complete line of the reply head (status line included). curl buffers a
// line before handing it over and refuses lines beyond its own limit (100 KiB) by itself.
size_t onHeadLine(char*, size_t size, size_t count, void* user) noexcept
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (bytes > kMaxCertificateReplyHead - t->headBytes) {
        t->headTooLarge = true;
        return 0;
    }
    t->headBytes += bytes;
    return bytes;
}

// Errors that mean the connection or the exchange with the peer failed, so that no usable
// reply arrived.
bool isExchangeFailure(CURLcode code)
{
    switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:          // also: the reply head as a whole grew too large
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:  // malformed status line
    case CURLE_UNSUPPORTED_PROTOCOL: // a reply without an HTTP status line ("HTTP/0.9")
    case CURLE_OUT_OF_MEMORY:       // this curl's answer to a single over-long header line
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM:
#if LIBCURL_VERSION_NUM >= 0x080600
    case CURLE_TOO_LARGE:           // newer curl: over-long header line
#endif
        return true;
    default:
        return false;
    }
}

struct EasyDeleter { void operator()(CURL* c) const { curl_easy_cleanup(c); } };

CURLcode globalInit()
{
    static std::once_flag once;
    static CURLcode result = CURLE_OK;
    std::call_once(once, [] { result = curl_global_init(CURL_GLOBAL_DEFAULT); });
    return result;
}

} // namespace

CertificateReply fetchDeviceCertificate(const std::string& address, int port, int timeoutMs)
{
    CertificateReply reply;
    auto fail = [&reply](CURLcode code) {
        reply.outcome = CertificateFetch::Failed;
        reply.error = curl_easy_strerror(code);
        return reply;
    };
    if (const CURLcode init = globalInit(); init != CURLE_OK)
        return fail(init);
    std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(CURLE_FAILED_INIT);

    Transfer transfer;
    transfer.body.reserve(kMaxCertificateReply);
    const std::string url = "http://" + address + ":" + std::to_string(port) + "/ssl_cert.pem";
    CURL* c = curl.get();
    CURLcode rc = CURLE_OK;
    auto set = [&rc](CURLcode r) {
        if (rc == CURLE_OK)
            rc = r;
    };
    set(curl_easy_setopt(c, CURLOPT_URL, url.c_str()));
    set(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http"));
    set(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
    set(curl_easy_setopt(c, CURLOPT_PROXY, "")); // the device link never goes through a proxy
    set(curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
    set(curl_easy_setopt(c, CURLOPT_IPRESOLVE, static_cast<long>(CURL_IPRESOLVE_V4)));
    set(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
    set(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeoutMs)));
    set(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(timeoutMs)));
    set(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody));
    set(curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer));
    set(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeadLine));
    set(curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer));
    if (rc != CURLE_OK)
        return fail(rc);

    rc = curl_easy_perform(c);
    if (transfer.bodyTooLarge) {
        reply.outcome = CertificateFetch::Failed;
        reply.error = "Canceled";
        return reply;
    }
    if (transfer.headTooLarge || (rc != CURLE_OK && isExchangeFailure(rc))) {
        reply.outcome = CertificateFetch::NoResponse;
        return reply;
    }
    if (rc != CURLE_OK)
        return fail(rc);
    long status = 0;
    if (curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status) != CURLE_OK || status <= 0) {
        reply.outcome = CertificateFetch::NoResponse;
        return reply;
    }
    reply.outcome = CertificateFetch::Reply;
    reply.status = status;
    reply.body = std::move(transfer.body);
    return reply;
}

} // namespace Kyx
