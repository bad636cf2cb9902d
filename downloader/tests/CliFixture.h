#pragma once
// Fixture for runs of the real binary against the fake device.

#include "CliProcess.h"
#include "FakeDevice.h"
#include "TestConfig.h"
#include "TestPki.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KyxTest {

inline constexpr const char* kS1Raw = "00112233445566778899aabbccddeeff";
inline constexpr const char* kS1 = "00112233-4455-6677-8899-aabbccddeeff";
inline constexpr const char* kS2 = "a0b1c2d3-e4f5-0617-2839-4a5b6c7d8e9f";

inline constexpr const char* kCliChannelError = "Error: Unable to create a channel to the device. Is it connected?\n";

std::string readText(const std::filesystem::path& file);
void writeText(const std::filesystem::path& file, const std::string& text);

// A tag whose attachment file is named file and holds payload (added to the model's blobs).
api::kyx::Tag attachmentTag(FakeModel& m, uint64_t id, const std::string& uuid, const std::string& file,
                            const std::string& payload);

// The names in a folder.
std::set<std::string> entries(const std::filesystem::path& folder);

// The name of a temporary file the program writes (".NAME.xxxxxxxx.part") in folder, or empty.
std::string temporaryIn(const std::filesystem::path& folder);

// Waits (at most 10 s) until pred holds; false when it never did.
bool waitFor(const std::function<bool()>& pred);

// The usual device content: two jobs (one without setups), two scans, three tags.
void fillStandardModel(FakeModel& m);

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeDeviceOptions deviceOptions(const std::string& address = "127.0.0.2") const;
    void startDevice(const FakeDeviceOptions& options);
    void startStandardDevice(const std::string& address = "127.0.0.2");

    // Writes the PEM files and the configuration; an extra line replaces the usual line with its
    // key, other extra lines are appended.
    std::string writeConfig(const std::vector<std::string>& extra = {}, bool withClientIdentity = true);

    // Runs the binary with the configuration written by writeConfig (or the default one).
    CliRun run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});
    // The usual arguments: -s code -c u followed by args.
    CliRun runWithCode(const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {});

    std::string responseText() const { return readText(dir / "KyxHDownloaderCLI_response.json"); }
    std::string resultObject() const;

    std::filesystem::path dir;
    std::unique_ptr<FakeDevice> device;
    std::string configPath;
    uint64_t childFileSizeLimit = 0; // caps every file the binary writes (0: no cap)
    std::atomic<int> childPid{0};    // the running binary's process id while run() runs, else 0
};

} // namespace KyxTest
