#pragma once
// The downloader's configuration file: device addresses, credential file paths, the hash
// of the access code, time-outs and (for tests) port overrides.
//
// Format: one "key = value" per line; blank lines and lines starting with '#' are ignored.
// Relative file paths are taken relative to the folder of the configuration file.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace Kyx {

struct DownloaderConfig {
    std::string usbAddress;              // "usb_address"
    std::string wifiAddress;             // "wifi_address"
    std::filesystem::path rootCaFile;    // "root_ca_file" (PEM, required to connect)
    std::filesystem::path clientKeyFile; // "client_key_file" (PEM)
    std::filesystem::path clientChainFile; // "client_chain_file" (PEM: leaf, then intermediates)
    std::array<unsigned char, 32> accessCodeHash{}; // "access_code_sha256" (64 hex digits)
    bool hasAccessCodeHash = false;
    int httpPort = 80;                   // "http_port" (test use only)
    int grpcPort = 8091;                 // "grpc_port" (test use only)
    int httpTimeoutMs = 10000;           // "http_timeout_ms"
    int callTimeoutMs = 30000;           // "call_timeout_ms": whole unary and list calls
    int idleTimeoutMs = 60000;           // "idle_timeout_ms": longest time a stream may deliver no data
    int downloadTimeoutMs = 21600000;    // "download_timeout_ms": longest time of a run's device work
    std::filesystem::path sourceFile;    // the file the configuration was read from
};

inline constexpr const char* kConfigEnvVar = "KYX_DOWNLOADER_CONFIG";
inline constexpr const char* kConfigFileName = "KyxHDownloaderCLI.conf";
inline constexpr size_t kConfigMaxBytes = size_t(1) << 20;  // larger files are refused
inline constexpr size_t kPemMaxBytes = size_t(1) << 20;     // so are larger credential files
inline constexpr int kMaxTimeoutMs = 86400000;               // 24 hours, the cap of every time-out

// Parses configuration text. On failure returns false and a message naming the line.
bool parseConfigText(std::string_view text, const std::filesystem::path& baseDir,
                     DownloaderConfig& config, std::string& error);

// Finds the configuration file (the environment variable, else the file beside the
// executable) and reads it. False with a message when it is missing, cannot be read, is a
// folder or anything else but a regular file, is larger than kConfigMaxBytes or has a bad
// line (the message names the line and the reason; a key given twice names both lines).
// Paths and keys in the message have control characters replaced.
bool loadConfig(DownloaderConfig& config, std::string& error);

// True when code has 40 bytes and its SHA-256 equals the configured hash (constant time).
bool accessCodeMatches(const DownloaderConfig& config, const std::string& code);

} // namespace Kyx
