#pragma once
// Fixture for runs of the real binary against the fake device.

#include "CliProcess.h"
#include "FakeDevice.h"
#include "TestConfig.h"
#include "TestPki.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace KyxTest {

inline constexpr const char* kS1Raw = "00112233445566778899aabbccddeeff";
inline constexpr const char* kS1 = "00112233-4455-6677-8899-aabbccddeeff";
inline constexpr const char* kS2 = "a0b1c2d3-e4f5-0617-2839-4a5b6c7d8e9f";

std::string readText(const std::filesystem::path& file);

// The names in a folder.
std::set<std::string> entries(const std::filesystem::path& folder);

// The usual device content: two jobs (one without setups), two scans, three tags.
void fillStandardModel(FakeModel& m);

class CliTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    FakeDeviceOptions deviceOptions(const std::string& address = "127.0.0.2") const;
    void startDevice(const FakeDeviceOptions& options);
    void startStandardDevice(const std::string& address = "127.0.0.2");

    // Writes the PEM files and the configuration; extra lines are appended (later keys win).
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
};

} // namespace KyxTest
