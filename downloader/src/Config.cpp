#include "Config.h"

#include "Platform.h"
#include "TextTools.h"

#include <openssl/crypto.h>
#include <openssl/sha.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <sstream>

namespace Kyx {
namespace {

std::string trim(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return std::string(s.substr(b, e - b));
}

enum class Number { Ok, NotANumber, TooSmall, TooLarge };

// Decimal digits only; any length (values beyond hi are too large, however many digits).
Number parseInt(const std::string& v, int lo, int hi, int& out)
{
    if (v.empty())
        return Number::NotANumber;
    uint64_t n = 0;
    for (char c : v) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return Number::NotANumber;
        if (n <= static_cast<uint64_t>(hi))
            n = n * 10 + static_cast<uint64_t>(c - '0');
    }
    if (n < static_cast<uint64_t>(lo))
        return Number::TooSmall;
    if (n > static_cast<uint64_t>(hi))
        return Number::TooLarge;
    out = static_cast<int>(n);
    return Number::Ok;
}

bool parseHash(const std::string& v, std::array<unsigned char, 32>& out)
{
    if (v.size() != 64)
        return false;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (size_t i = 0; i < 32; ++i) {
        const int hi = nibble(v[2 * i]), lo = nibble(v[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return true;
}

std::filesystem::path executableFolder()
{
    const std::filesystem::path exe = platform::executablePath();
    std::error_code ec;
    return exe.empty() ? std::filesystem::current_path(ec) : exe.parent_path();
}

} // namespace

bool parseConfigText(std::string_view text, const std::filesystem::path& baseDir,
                     DownloaderConfig& c, std::string& error)
{
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNo = 0;
    std::map<std::string, int> seen; // key -> the line that set it
    auto filePath = [&](const std::string& v) {
        std::filesystem::path p(v);
        return p.is_absolute() ? p : baseDir / p;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#')
            continue;
        const size_t eq = t.find('=');
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        if (eq == std::string::npos)
            return fail("expected key = value");
        const std::string key = trim(std::string_view(t).substr(0, eq));
        const std::string value = trim(std::string_view(t).substr(eq + 1));
        // A key set twice is a mistake in one of the two places; neither value is guessed at.
        if (const auto [at, fresh] = seen.emplace(key, lineNo); !fresh)
            return fail("duplicate key \"" + consoleText(key) + "\" (first on line " + std::to_string(at->second)
                        + ")");
        if (key == "usb_address" || key == "wifi_address") {
            if (!platform::isIpv4Address(value))
                return fail(key + " is not an IPv4 address");
            (key == "usb_address" ? c.usbAddress : c.wifiAddress) = value;
        } else if (key == "root_ca_file") {
            c.rootCaFile = filePath(value);
        } else if (key == "client_key_file") {
            c.clientKeyFile = filePath(value);
        } else if (key == "client_chain_file") {
            c.clientChainFile = filePath(value);
        } else if (key == "access_code_sha256") {
            if (!parseHash(value, c.accessCodeHash))
                return fail("access_code_sha256 must be 64 hexadecimal digits");
            c.hasAccessCodeHash = true;
        } else if (key == "http_port" || key == "grpc_port") {
            if (parseInt(value, 1, 65535, key == "http_port" ? c.httpPort : c.grpcPort) != Number::Ok)
                return fail(key + " must be a port number");
        } else if (key == "http_timeout_ms" || key == "call_timeout_ms" || key == "idle_timeout_ms"
                   || key == "download_timeout_ms") {
            int& target = key == "http_timeout_ms"   ? c.httpTimeoutMs
                          : key == "call_timeout_ms" ? c.callTimeoutMs
                          : key == "idle_timeout_ms" ? c.idleTimeoutMs
                                                     : c.downloadTimeoutMs;
            const Number n = parseInt(value, 1, kMaxTimeoutMs, target);
            if (n == Number::TooLarge)
                return fail(key + " must be at most " + std::to_string(kMaxTimeoutMs) + " milliseconds (24 hours)");
            if (n != Number::Ok)
                return fail(key + " must be a positive number of milliseconds");
        } else {
            // The key goes to the terminal: its control bytes are not passed on raw.
            return fail("unknown key \"" + consoleText(key) + "\"");
        }
    }
    return true;
}

bool loadConfig(DownloaderConfig& config, std::string& error)
{
    std::filesystem::path file;
    if (const char* env = std::getenv(kConfigEnvVar); env && *env)
        file = env;
    else
        file = executableFolder() / kConfigFileName;
    const std::string shown = consoleText(file.string());
    platform::FileText text;
    std::string reason;
    switch (platform::readSmallFile(file, kConfigMaxBytes, text, reason)) {
    case platform::FileRead::Read:
        break;
    case platform::FileRead::Missing:
        error = "Configuration file not found: " + shown;
        return false;
    case platform::FileRead::Folder:
        error = "Configuration file is a folder: " + shown;
        return false;
    case platform::FileRead::NotRegular:
        // A FIFO would hold the run until someone writes to it, a device could never end.
        error = "Configuration file is not a regular file: " + shown;
        return false;
    case platform::FileRead::TooLarge:
        error = "Configuration file is larger than 1 MiB: " + shown;
        return false;
    case platform::FileRead::Failed:
        error = "Configuration file cannot be read: " + shown + " - " + reason;
        return false;
    }
    std::string why;
    if (!parseConfigText(text.view(), file.parent_path(), config, why)) {
        error = "Configuration error in " + shown + ", " + why;
        return false;
    }
    config.sourceFile = file;
    return true;
}

bool accessCodeMatches(const DownloaderConfig& config, const std::string& code)
{
    if (!config.hasAccessCodeHash || code.size() != 40)
        return false;
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(code.data()), code.size(), digest);
    const bool same = CRYPTO_memcmp(digest, config.accessCodeHash.data(), sizeof digest) == 0;
    OPENSSL_cleanse(digest, sizeof digest);
    return same;
}

} // namespace Kyx
