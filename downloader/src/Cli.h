#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Kyx {

inline constexpr const char* kToolVersion = "1.8";
inline constexpr const char* kResponseFileName = "KyxHDownloaderCLI_response.json";

// One run of the downloader; returns the exit code.
int runCli(int argc, char** argv);

// Folder of the response file for an output location (created when missing). When the
// location names a file (the scan of -e), the folder is its parent unless the location is
// an existing folder; the location itself is never created. False with a message when the
// folder cannot be inspected or created.
bool responseFolder(const std::string& outputLocation, std::filesystem::path& folder, std::string& error,
                    bool locationNamesFile = false);

enum class ResponseWrite { Written, NotOpened, NotWritten };

// Writes "{", the lines and "}" (each with a line break) to an exclusively created temporary
// file in the response file's folder that replaces the response file only once it is
// complete; on failure nothing is left behind.
ResponseWrite writeResponseFile(const std::filesystem::path& file, const std::vector<std::string>& lines);

} // namespace Kyx
