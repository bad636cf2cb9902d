// The plain-HTTP certificate request against replies no well-behaved server sends: over-long
// status lines, endless or dripping headers, bodies around the size cap.

#include "CertificateRequest.h"
#include "CliFixture.h"
#include "RawHttpServer.h"

#include <gtest/gtest.h>

using namespace KyxTest;
using namespace std::chrono_literals;

namespace {

const char* const kChannelError = "Error: Unable to create a channel to the device. Is it connected?\n";
const char* const kNoResponse = "Empty response for GET /ssl_cert.pem request.\n";

std::string okHead(size_t contentLength, const std::string& extraHeaders = {})
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/x-pem-file\r\nContent-Length: "
           + std::to_string(contentLength) + "\r\n" + extraHeaders + "\r\n";
}

// Header lines of about `bytes` bytes in total.
std::string fillerHeaders(size_t bytes)
{
    std::string out;
    for (int i = 0; out.size() < bytes; ++i)
        out += "X-Filler-" + std::to_string(i) + ": " + std::string(90, 'f') + "\r\n";
    return out;
}

struct FetchCase {
    const char* name;
    RawReply reply;
    Kyx::CertificateFetch outcome;
    long status;        // for a Reply
    std::string body;   // for a Reply
    std::string error;  // for Failed
};

} // namespace

TEST(CertificateRequest, BoundsOfTheReply)
{
    const std::string pem = "-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n";
    const std::string fullBody(Kyx::kMaxCertificateReply, 'b');
    const std::vector<FetchCase> cases = {
        {"plain reply", {okHead(pem.size()) + pem}, Kyx::CertificateFetch::Reply, 200, pem, ""},
        {"headers just under the head cap", {okHead(pem.size(), fillerHeaders(Kyx::kMaxCertificateReplyHead - 1024)) + pem},
         Kyx::CertificateFetch::Reply, 200, pem, ""},
        {"headers over the head cap", {okHead(pem.size(), fillerHeaders(Kyx::kMaxCertificateReplyHead + 100)) + pem},
         Kyx::CertificateFetch::NoResponse, 0, "", ""},
        {"body of exactly the cap", {okHead(fullBody.size()) + fullBody}, Kyx::CertificateFetch::Reply, 200, fullBody, ""},
        {"body one byte over the cap", {okHead(fullBody.size() + 1) + fullBody + "b"}, Kyx::CertificateFetch::Failed, 0,
         "", "Canceled"},
        {"body over the cap without length", {"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n", std::string(4096, 'b')},
         Kyx::CertificateFetch::Failed, 0, "", "Canceled"},
        {"redirect is not followed", {"HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/x\r\nContent-Length: 0\r\n\r\n"},
         Kyx::CertificateFetch::Reply, 302, "", ""},
        {"closed before a status line", {""}, Kyx::CertificateFetch::NoResponse, 0, "", ""},
    };
    for (const FetchCase& c : cases) {
        RawHttpServer server("127.0.0.1", c.reply);
        ASSERT_GT(server.port(), 0) << c.name;
        const Kyx::CertificateReply r = Kyx::fetchDeviceCertificate("127.0.0.1", server.port(), 5000);
        EXPECT_EQ(r.outcome, c.outcome) << c.name;
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(r.body, c.body) << c.name;
        EXPECT_EQ(r.error, c.error) << c.name;
        EXPECT_EQ(server.connections(), 1) << c.name;
    }
}

// Each of these replies once crashed the program or kept it reading for as long as the peer
// kept sending; now each ends the run with the no-response message and exit code 252.
TEST_F(CliTest, HostileCertificateRepliesEndTheRun)
{
    const struct {
        const char* name;
        RawReply reply;
    } cases[] = {
        {"100,000-character status line", {"HTTP/1.1 200 " + std::string(100000 - 13, 'A') + "\r\nContent-Length: 0\r\n\r\n"}},
        {"100,000 characters without a status", {std::string(100000, 'A') + "\r\n\r\n"}},
        {"endless header line", {"HTTP/1.1 200 OK\r\nX-Endless: ", std::string(4096, 'a')}},
        {"endless header lines", {"HTTP/1.1 200 OK\r\n", fillerHeaders(4096)}},
        {"header lines dripping in", {"HTTP/1.1 200 OK\r\n", "X-Drip: 1\r\n", 50ms}},
    };
    for (const auto& c : cases) {
        RawHttpServer server("127.0.0.2", c.reply);
        ASSERT_GT(server.port(), 0) << c.name;
        writeConfig({"http_port = " + std::to_string(server.port()), "http_timeout_ms = 1500"});
        const CliRun r = runWithCode({"-d"});
        EXPECT_FALSE(r.timedOut) << c.name;
        EXPECT_EQ(r.exitCode, 252) << c.name;
        EXPECT_EQ(r.out, "Failed to create a channel\n") << c.name;
        EXPECT_EQ(r.err, std::string(kNoResponse) + kChannelError) << c.name;
        EXPECT_LT(r.seconds, 20.0) << c.name;
        EXPECT_EQ(server.connections(), 1) << c.name;
    }
}

// The device link is direct: proxy settings of the caller's environment are not used.
TEST_F(CliTest, CertificateRequestIgnoresProxySettings)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = runWithCode({"-d"}, {{"http_proxy", "http://127.0.0.1:9"}, {"ALL_PROXY", "http://127.0.0.1:9"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(device->httpRequests(), 1);
}
