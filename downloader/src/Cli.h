#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Kyx {

inline constexpr const char* kToolVersion = "1.8";
inline constexpr const char* kResponseFileName = "KyxHDownloaderCLI_response.json";

// One run of the downloader; returns the exit code.
int runCli(int argc, char** argv);

// Folder of the response file for an output location (created when missing). False with
// a message when the folder cannot be inspected or created.
bool responseFolder(const std::string& outputLocation, std::filesystem::path& folder, std::string& error);

// Writes "{", the lines and "}" (each with a line break) through a temporary file that
// replaces the response file only once it is complete.
bool writeResponseFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace Kyx
