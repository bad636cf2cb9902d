#include "TestConfig.h"

#include "TestPki.h"

#include <openssl/sha.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace KyxTest {
namespace {

void writeFile(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary) << text;
    ::chmod(file.c_str(), 0600);
}

// The key of a "key = value" line; empty for other lines.
std::string keyOf(const std::string& line)
{
    const size_t eq = line.find('=');
    if (eq == std::string::npos || line.rfind('#', 0) == 0)
        return {};
    std::string key = line.substr(0, eq);
    while (!key.empty() && key.back() == ' ')
        key.pop_back();
    return key;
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
    std::vector<std::string> lines = {"# test configuration", "usb_address = 127.0.0.2", "wifi_address = 127.0.0.3",
                                      "root_ca_file = pem/root.pem"};
    if (withClientIdentity) {
        lines.push_back("client_key_file = pem/client.key");
        lines.push_back("client_chain_file = pem/client-chain.pem");
    }
    lines.push_back("access_code_sha256 = " + sha256Hex(kAccessCode));
    lines.push_back("http_timeout_ms = 3000");
    lines.push_back("call_timeout_ms = 8000");
    lines.push_back("idle_timeout_ms = 8000");
    if (httpPort > 0)
        lines.push_back("http_port = " + std::to_string(httpPort));
    if (grpcPort > 0)
        lines.push_back("grpc_port = " + std::to_string(grpcPort));
    // A key may appear once: an extra line takes the place of the usual line with its key.
    for (const auto& line : extra) {
        const std::string key = keyOf(line);
        auto same = std::find_if(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return !key.empty() && keyOf(l) == key; });
        if (same != lines.end())
            *same = line;
        else
            lines.push_back(line);
    }
    std::ostringstream c;
    for (const auto& line : lines)
        c << line << "\n";
    const std::string path = (dir / "kyx.conf").string();
    writeFile(path, c.str());
    return path;
}

} // namespace KyxTest
