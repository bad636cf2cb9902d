#pragma once
// Writes the downloader's configuration and credential files for a test device.

#include <filesystem>
#include <string>
#include <vector>

namespace KyxTest {

inline constexpr const char* kAccessCode = "0123456789abcdef0123456789abcdef01234567";

std::string sha256Hex(const std::string& text);

// Writes pem/root.pem, pem/client.key, pem/client-chain.pem (mode 0600) and kyx.conf into dir.
// Ports of 0 leave the defaults. An extra line replaces the usual line with the same key, other
// extra lines are appended. Returns the configuration file path.
std::string writeTestConfig(const std::filesystem::path& dir, int httpPort, int grpcPort,
                            const std::vector<std::string>& extra = {}, bool withClientIdentity = true);

} // namespace KyxTest
