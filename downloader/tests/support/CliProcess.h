#pragma once
// Runs the real KyxHDownloaderCLI binary as a child process with a hard time limit.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace KyxTest {

struct CliRun {
    int exitCode = -1;          // -1 when the child did not exit normally
    int signal = 0;             // the signal that ended the child, if one did
    std::string out;
    std::string err;
    bool timedOut = false;
    long maxRssKiB = 0;         // peak resident set of the child
    double seconds = 0.0;       // wall time
};

// The binary: $KYX_CLI_PATH, else KyxHDownloaderCLI beside the running executable.
std::string cliPath();

// args excludes argv[0] (which is cliPath()). The child gets exactly env as its environment.
// A fileSizeLimit above 0 caps every file the child writes at that many bytes (writes beyond
// fail as on a full disk). startedPid, when given, receives the child's process id as soon as
// it runs (for tests that look at the running program or send it a signal).
CliRun runCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env,
              const std::string& workingDir, std::chrono::milliseconds limit = std::chrono::seconds(30),
              uint64_t fileSizeLimit = 0, std::atomic<int>* startedPid = nullptr);

} // namespace KyxTest
