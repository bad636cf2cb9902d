#include "TestConfig.h"

#include "TestPki.h"

#include <openssl/sha.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace KyxTest {
namespace {

void writeFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
    ::chmod(file.c_str(), 0600);
}

} // namespace

std::string sha256Hex(const std::string& text)
{
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned char c : digest) {
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
    }
    return out;
}

std::string writeTestConfig(const std::filesystem::path& dir, int httpPort, int grpcPort,
                            const std::vector<std::string>& extra, bool withClientIdentity)
{
    const TestPki& pki = testPki();
    const std::filesystem::path pem = dir / "pem";
    std::filesystem::create_directories(pem);
    writeFile(pem / "root.pem", pki.deviceCa.certPem);
    writeFile(pem / "client.key", pki.clientLeaf.keyPem);
    writeFile(pem / "client-chain.pem", pki.clientChain());
    std::ostringstream c;
    c << "# test configuration\n"
      << "usb_address = 127.0.0.2\n"
      << "wifi_address = 127.0.0.3\n"
      << "root_ca_file = pem/root.pem\n";
    if (withClientIdentity)
        c << "client_key_file = pem/client.key\n"
          << "client_chain_file = pem/client-chain.pem\n";
    c << "access_code_sha256 = " << sha256Hex(kAccessCode) << "\n"
      << "http_timeout_ms = 3000\n"
      << "call_timeout_ms = 8000\n"
      << "idle_timeout_ms = 8000\n";
    if (httpPort > 0)
        c << "http_port = " << httpPort << "\n";
    if (grpcPort > 0)
        c << "grpc_port = " << grpcPort << "\n";
    for (const auto& line : extra)
        c << line << "\n";
    const std::string path = (dir / "kyx.conf").string();
    writeFile(path, c.str());
    return path;
}

} // namespace KyxTest
