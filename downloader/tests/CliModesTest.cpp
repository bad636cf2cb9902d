// End-to-end runs of the real binary against the fake device: options, exit codes and the
// exact response text of every mode.

#include "CliFixture.h"

#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <limits>
#include <regex>

using namespace KyxTest;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

const char* const kInfoLines = "  \"device_name\": \"KYX-H1\",\n"
                               "  \"api_version\": \"1.4.0\",\n"
                               "  \"serial_number\": \"SN123\",\n"
                               "  \"firmware_version\": \"3.2.1\",\n"
                               "  \"battery_level\": 87.500000,\n"
                               "  \"free_disk_space_percentage\": 42.250000";

std::string scanLines(int64_t started11, int64_t ended11, int64_t started12, int64_t ended12)
{
    return "\"scans\":[\n"
           "  {\n"
           "    \"uuid\": \"00112233-4455-6677-8899-aabbccddeeff\",\n"
           "    \"job_name\": \"Job One\",\n"
           "    \"scan_name\": \"Scan 11\",\n"
           "    \"scan_id\": \"11\",\n"
           "    \"time-started\": " + std::to_string(started11) + ",\n"
           "    \"time-ended\": " + std::to_string(ended11) + ",\n"
           "    \"timestamp\": 1714558000,\n"
           "    \"thumbnail\": \"thumb-11\",\n"
           "    \"size\": 2500\n"
           "  },\n"
           "  {\n"
           "    \"uuid\": \"a0b1c2d3-e4f5-0617-2839-4a5b6c7d8e9f\",\n"
           "    \"job_name\": \"Job One\",\n"
           "    \"scan_name\": \"Scan 12\",\n"
           "    \"scan_id\": \"12\",\n"
           "    \"time-started\": " + std::to_string(started12) + ",\n"
           "    \"time-ended\": " + std::to_string(ended12) + ",\n"
           "    \"timestamp\": 1705309200,\n"
           "    \"thumbnail\": \"\",\n"
           "    \"size\": 0\n"
           "  }\n"
           "]";
}

// Replaces the measured time and speed, which vary from run to run.
std::string withoutTimes(const std::string& text)
{
    static const std::regex time("(\"time_taken_s\": |\"average_speed_MB_per_s\": )[0-9.]+");
    return std::regex_replace(text, time, "$1#");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Before the device is contacted

TEST_F(CliTest, EarlyExitsNeverContactTheDevice)
{
    startStandardDevice();
    writeConfig();
    const std::string usage = "\nSYNOPSIS\n  KyxHDownloaderCLI MODE [OPTION]\n  -h\n\t display this help (is it helpful? "
                              "Should it? :-P)\n\n";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int code;
        std::string out;
    };
    const std::string code39 = std::string(kAccessCode).substr(0, 39);
    std::string wrong = kAccessCode;
    wrong[0] = 'f';
    const std::vector<Case> cases = {
        {"no arguments", {}, 251, "Broken\n"},
        {"-c x then -h", {"-c", "x", "-h"}, 250, ""},
        {"-h then -c x", {"-h", "-c", "x"}, 1, usage},
        {"-h after a mode", {"-l", "-h"}, 1, usage},
        {"wrong code", {"-s", wrong, "-c", "u", "-l"}, 251, "Broken\n"},
        {"short code", {"-s", code39, "-c", "u", "-l"}, 251, "Broken\n"},
        {"code after a plain argument is not seen", {"-c", "u", "plain", "-s", kAccessCode, "-l"}, 251, "Broken\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
    }
    EXPECT_EQ(device->httpRequests(), 0);
    EXPECT_TRUE(device->requests().empty());
    EXPECT_FALSE(fs::exists(dir / "KyxHDownloaderCLI_response.json"));
}

TEST_F(CliTest, MissingConfigurationFailsTheGate)
{
    configPath = (dir / "absent.conf").string();
    const CliRun r = run({"-s", kAccessCode, "-c", "u", "-l"});
    EXPECT_EQ(r.exitCode, 251);
    EXPECT_EQ(r.out, "Broken\n");
    EXPECT_THAT(r.err, HasSubstr("Configuration file not found: " + configPath));
}

TEST_F(CliTest, UnreadableConfigurationsAreRefusedWithAMessage)
{
    struct Case
    {
        const char* name;
        std::function<void()> make;
        std::string message;
    };
    const Case cases[] = {
        {"folder", [&] { fs::create_directories(configPath); }, "Configuration file is a folder: "},
        {"larger than 1 MiB",
         [&] {
             std::ofstream out(configPath, std::ios::binary);
             const std::string comment = "# " + std::string(1000, 'x') + "\n";
             for (int i = 0; i < 1100; ++i) out << comment;
         },
         "Configuration file is larger than 1 MiB: "},
        {"endless device", [&] { configPath = "/dev/zero"; }, "Configuration file is not a regular file: /dev/zero\n"},
        {"unknown key with control bytes",
         [&] { std::ofstream(configPath, std::ios::binary) << "bad\x1b[2Jkey = 1\n"; },
         "unknown key \"bad?[2Jkey\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        configPath = (dir / (std::string("conf-") + std::to_string(&c - cases))).string();
        c.make();
        const CliRun r = run({"-s", kAccessCode, "-c", "u", "-l"});
        EXPECT_EQ(r.exitCode, 251);
        EXPECT_EQ(r.out, "Broken\n");
        EXPECT_THAT(r.err, HasSubstr(c.message));
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
    }
}

TEST_F(CliTest, IllegalOptionsAreReportedAndIgnored)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = runWithCode({"-x", "-p", "-e"});
    const std::string prog = cliPath();
    EXPECT_EQ(r.err, prog + ": illegal option -- x\n" + prog + ": option requires an argument -- e\n");
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(responseText(), "{\n\"result\": \"Success\"\n}\n");
}

// ---------------------------------------------------------------------------------------------
// No channel

TEST_F(CliTest, NoConnectionTypeMakesNoRequest)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = run({"-s", kAccessCode, "-l"});
    EXPECT_EQ(r.exitCode, 252);
    EXPECT_EQ(r.out, "No valid connection type specified\n");
    EXPECT_EQ(r.err, kCliChannelError);
    EXPECT_EQ(device->httpRequests(), 0);
}

TEST_F(CliTest, CertificateFetchFailuresGiveNoChannel)
{
    const TestPki& pki = testPki();
    struct Case {
        const char* name;
        std::function<void(FakeDeviceOptions&)> setup;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"404", [](FakeDeviceOptions& o) { o.httpStatus = 404; }, "Unable to connect to get pem file.\n"},
        {"no listener", [](FakeDeviceOptions& o) { o.httpListen = false; },
         "Empty response for GET /ssl_cert.pem request.\n"},
        {"not PEM", [](FakeDeviceOptions& o) { o.httpBody = "hello, I am not a certificate"; },
         "Reading certificate chain file failed\nFailed to extract authority name from certificate.\n"},
        {"oversized reply", [](FakeDeviceOptions& o) { o.httpBody = std::string(100 * 1024, 'A'); },
         "Request failed, error: Canceled\n"},
        {"silent server", [](FakeDeviceOptions& o) { o.httpSilent = true; },
         "Empty response for GET /ssl_cert.pem request.\n"},
        {"certificate from another authority", [&](FakeDeviceOptions& o) { o.httpBody = pki.serverRogue.certPem; },
         "The device certificate is not trusted: unable to get local issuer certificate\n"},
    };
    for (const Case& c : cases) {
        FakeDeviceOptions o = deviceOptions();
        c.setup(o);
        device.reset();
        startDevice(o);
        writeConfig({"http_timeout_ms = 700"});
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 252) << c.name;
        EXPECT_EQ(r.out, "Failed to create a channel\n") << c.name;
        EXPECT_EQ(r.err, c.err + kCliChannelError) << c.name;
        EXPECT_LT(r.seconds, 20.0) << c.name;
        EXPECT_TRUE(device->requests().empty()) << c.name;
    }
}

TEST_F(CliTest, NoModeContactsTheDeviceFirst)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = runWithCode({});
    EXPECT_EQ(r.exitCode, 252);
    EXPECT_EQ(r.err, "No valid ioeration chosen\n");
    EXPECT_EQ(device->httpRequests(), 1);
}

TEST_F(CliTest, EmptyScanArgument)
{
    startStandardDevice();
    writeConfig();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-e", "-e"}, {"-r", "-r"}, {"-t", "-t"}, {"-g", "-t"}};
    for (const auto& [option, named] : cases) {
        const CliRun r = runWithCode({option, ""});
        EXPECT_EQ(r.exitCode, 254) << option;
        EXPECT_EQ(r.err, "Error: Scan ID must be provided with " + named + " option.\n") << option;
    }
    EXPECT_EQ(device->httpRequests(), 0);
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(CliTest, UnusableOutputFolder)
{
    startStandardDevice();
    writeConfig();
    std::ofstream(dir / "plainfile") << "x";
    const CliRun r = runWithCode({"-p", "-w", (dir / "plainfile/below").string()});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_THAT(r.err, HasSubstr("Error: Unable to inspect output location: " + (dir / "plainfile/below").string()));
    EXPECT_EQ(r.out, "");
}

// ---------------------------------------------------------------------------------------------
// Modes

TEST_F(CliTest, PingOverWifi)
{
    startStandardDevice("127.0.0.3");
    writeConfig();
    const CliRun r = run({"-c", "w", "-p", "-s", kAccessCode});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, resultObject());
    EXPECT_EQ(responseText(), "{\n\"result\": \"Success\"\n}\n");
}

TEST_F(CliTest, DeviceInformation)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, resultObject());
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(responseText(), std::string("{\n") + kInfoLines + "\n}\n");
    EXPECT_EQ(device->methodsCalled(), (std::vector<std::string>{"GetAPIVersion", "GetManufactureInfo",
                                                                  "GetSoftwareInfo", "GetPowerStatus",
                                                                  "GetDiskStatus"}));
    for (const RequestLogEntry& e : device->requests())
        EXPECT_EQ(e.peerCn, "kyx-test-client");
}

TEST_F(CliTest, DeviceInformationStopsAtTheFirstFailure)
{
    startStandardDevice();
    writeConfig();
    MethodFault f;
    f.forceStatus = true;
    f.code = grpc::StatusCode::INTERNAL;
    f.message = "boom";
    device->setFault("GetSoftwareInfo", f);
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "13: boom\n" + resultObject());
    EXPECT_EQ(responseText(), "{\n  \"device_name\": \"\",\n  \"api_version\": \"\",\n  \"serial_number\": \"\",\n"
                              "  \"firmware_version\": \"\",\n  \"battery_level\": 0.000000,\n"
                              "  \"free_disk_space_percentage\": 0.000000\n}\n");
    EXPECT_EQ(device->methodsCalled().size(), 3u);
}

TEST_F(CliTest, DeviceTextsAreEscapedAndFloatsStayNumbers)
{
    startStandardDevice();
    writeConfig();
    device->model().manufacture.set_device_name("Say \"hi\"\\\n");
    device->model().swVersions.clear(); // no "firmware" key
    device->model().batteryLevel = std::numeric_limits<float>::quiet_NaN();
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string text = responseText();
    EXPECT_THAT(text, HasSubstr("  \"device_name\": \"Say \\\"hi\\\"\\\\\\n\",\n"));
    EXPECT_THAT(text, HasSubstr("  \"firmware_version\": \"\",\n"));
    EXPECT_THAT(text, HasSubstr("  \"battery_level\": null,\n"));
}

TEST_F(CliTest, ScanListInUtcAndInAZoneWithDaylightSaving)
{
    startStandardDevice();
    writeConfig();
    CliRun r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(responseText(), "{\n" + scanLines(1714557600, 1714557900, 1705305600, 1705307400) + "\n}\n");
    EXPECT_EQ(device->methodsCalled(), (std::vector<std::string>{"ListJobs", "ListSetups", "ListItems"}));

    // Summer times are two hours, winter times one hour ahead of UTC in Berlin.
    r = runWithCode({"-l"}, {{"TZ", "Europe/Berlin"}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(responseText(), "{\n" + scanLines(1714557600 - 7200, 1714557900 - 7200, 1705305600 - 3600,
                                                 1705307400 - 3600) + "\n}\n");
}

TEST_F(CliTest, InfoAndList)
{
    startStandardDevice();
    writeConfig();
    device->model().jobs.clear();
    const CliRun r = runWithCode({"-a"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(responseText(), std::string("{\n") + kInfoLines + ",\n\"scans\":[\n]\n}\n");
}

TEST_F(CliTest, ScanListEdgeCases)
{
    startStandardDevice();
    writeConfig();
    FakeModel& m = device->model();
    // Duplicate setup uuid: the later one is merged into the first.
    api::kyx::Setup dup;
    dup.set_uuid(kS2);
    dup.set_name("Scan 12 renamed");
    m.setups.push_back(dup);
    // A job that lists a setup the device does not know, and a second job sharing a setup.
    api::kyx::Job j3;
    j3.set_uuid("job-3");
    j3.set_name("Job Three");
    j3.add_setup_uuids("ffffffffffffffffffffffffffffffff");
    j3.add_setup_uuids(kS2);
    m.jobs.push_back(j3);
    // Item metadata without times.
    m.items[1].mutable_metadata()->mutable_properties()->erase("scan/time-started");
    // The job list arrives in two messages; only the first counts.
    MethodFault split;
    split.splitList = true;
    device->setFault("ListJobs", split);
    CliRun r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string text = responseText();
    EXPECT_THAT(text, HasSubstr("\"scan_name\": \"Scan 12 renamed\""));
    EXPECT_THAT(text, HasSubstr("\"time-started\": -1,"));
    EXPECT_THAT(text, testing::Not(HasSubstr("Job Three"))) << "the second message is not used";

    // With all three jobs in one message the unknown setup is reported and skipped.
    device->setFault("ListJobs", MethodFault{});
    r = runWithCode({"-l"});
    EXPECT_EQ(r.err, "Setup UUID ffffffffffffffffffffffffffffffff not found in pre-fetched setups.\n");
    text = responseText();
    EXPECT_THAT(text, HasSubstr("\"job_name\": \"Job Three\""));

    // Listing all setups fails: setups are listed per job.
    MethodFault fail;
    fail.forceStatus = true;
    fail.message = "no bulk listing";
    device->setFault("ListSetups", fail);
    r = runWithCode({"-l"});
    EXPECT_THAT(r.err, HasSubstr("Failed to list all setups: no bulk listing\n"));
    EXPECT_THAT(r.err, HasSubstr("Failed to list setups for job Job One: no bulk listing\n"));
    EXPECT_EQ(responseText(), "{\n\"scans\":[\n]\n}\n");

    // Listing jobs fails: status on standard error, empty list, no time look-up.
    device->setFault("ListJobs", fail);
    r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "14: no bulk listing\n");
    EXPECT_EQ(responseText(), "{\n\"scans\":[\n]\n}\n");
}

TEST_F(CliTest, DownloadWithPose)
{
    startStandardDevice();
    writeConfig();
    const fs::path target = dir / "scan.bin";
    const CliRun r = runWithCode({"-e", "11", "-w", target.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, resultObject());
    EXPECT_EQ(readText(target), device->model().scans["11"].bytes);
    EXPECT_EQ(withoutTimes(responseText()), "{\n"
                                            "  \"result\": \"Success\",\n"
                                            "  \"file_name\": \"" + target.string() + "\",\n"
                                            "  \"file_size_MB\": 0.002384,\n"
                                            "  \"time_taken_s\": #,\n"
                                            "  \"average_speed_MB_per_s\": #,\n"
                                            "  \"n_chunks\": 3,\n"
                                            "  \"pose\": [1.000000, 0.000000, 0.000000, 5.000000,\n"
                                            "        0.000000, 1.000000, 0.000000, 6.000000,\n"
                                            "        0.000000, 0.000000, 1.000000, 7.000000,\n"
                                            "        0.000000, 0.000000, 0.000000, 1.000000]\n"
                                            "}\n");
    const auto requests = device->requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "ListSetups");
    EXPECT_EQ(requests[0].request, "setup_id: 11");
    EXPECT_EQ(requests[1].method, "ReadItem");
    EXPECT_EQ(requests[1].request, "path: \"/scan-data/scans/11\"");
}

TEST_F(CliTest, DownloadFaults)
{
    startStandardDevice();
    writeConfig({"idle_timeout_ms = 1500"});
    const std::string scan = device->model().scans["11"].bytes;
    const fs::path target = dir / "out" / "scan.bin";
    fs::create_directories(target.parent_path());
    struct Case {
        const char* name;
        std::function<void(FakeModel&, FakeDevice&)> setup;
        std::string result;
        std::string nChunks;
        std::string fileContent; // expected content; "?" = not checked
        uint64_t fileSizeLimit = 0;  // caps the files the binary writes: a full disk
    };
    const std::string F = target.string();
    MethodFault afterOne;
    afterOne.forceStatus = true;
    afterOne.errorAfter = 1;
    afterOne.message = "disk read error";
    MethodFault silentAfterOne;
    silentAfterOne.silentAfter = 1;
    // Every failure leaves the earlier file at the target as it was, and no partial file.
    const std::vector<Case> cases = {
        {"data longer than chunk_size", [](FakeModel& m, FakeDevice&) { m.chunkPadding = 17; }, "Success", "3", scan},
        // A device fault, not a write failure; nothing of the scan reaches the target.
        {"chunk_size longer than data", [](FakeModel& m, FakeDevice&) { m.chunkSizeExcess = 5; },
         "Stream failed: message 1 announces 1005 bytes but carries 1000", "0", "previous content"},
        {"total size zero", [](FakeModel& m, FakeDevice&) { m.totalSizeZero = true; },
         "Scan size is zero, nothing to download.", "0", ""},
        {"error after one message", [&](FakeModel&, FakeDevice& d) { d.setFault("ReadItem", afterOne); },
         "Stream failed: disk read error", "1", "previous content"},
        {"silent after one message", [&](FakeModel&, FakeDevice& d) { d.setFault("ReadItem", silentAfterOne); },
         "Stream failed: No data from the device within 1500 ms", "1", "previous content"},
        {"stream shorter than announced", [](FakeModel& m, FakeDevice&) { m.totalSizeExtra = 10; },
         "Stream failed: received 2500 of 2510 bytes", "3", "previous content"},
        // Bytes beyond the announced size are not written: the scan is not what was announced.
        {"stream longer than announced",
         [](FakeModel& m, FakeDevice&) { m.totalSizeExtra = static_cast<uint64_t>(-10); },
         "Stream failed: the device sent more than the announced 2490 bytes", "2", "previous content"},
        // A stream that fails before its first message is a failure, not an empty scan, and
        // the file already at the target stays as it was.
        {"unknown scan", [](FakeModel& m, FakeDevice&) { m.scans.clear(); }, "Stream failed: scan 11 not found", "0",
         "previous content"},
        {"disk full", [](FakeModel&, FakeDevice&) {}, "Failed to write scan data to file: " + F, "0",
         "previous content", 1500},
    };
    for (const Case& c : cases) {
        FakeModel fresh;
        fillStandardModel(fresh);
        device->model() = fresh;
        device->setFault("ReadItem", MethodFault{});
        c.setup(device->model(), *device);
        {
            std::ofstream previous(target, std::ios::binary | std::ios::trunc);
            previous << "previous content";
        }
        childFileSizeLimit = c.fileSizeLimit;
        const CliRun r = runWithCode({"-e", "11", "-w", F});
        childFileSizeLimit = 0;
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
        const std::string resp = readText(target.parent_path() / "KyxHDownloaderCLI_response.json");
        EXPECT_EQ(entries(target.parent_path()), (std::set<std::string>{"scan.bin", "KyxHDownloaderCLI_response.json"}))
            << c.name;
        EXPECT_THAT(resp, HasSubstr("  \"result\": \"" + c.result + "\",\n")) << c.name;
        EXPECT_THAT(resp, HasSubstr("  \"n_chunks\": " + c.nChunks)) << c.name;
        if (c.fileContent != "?")
            EXPECT_TRUE(readText(target) == c.fileContent) << c.name;
        EXPECT_THAT(resp, testing::Not(HasSubstr("inf"))) << c.name;
        EXPECT_THAT(resp, testing::Not(HasSubstr("nan"))) << c.name;
    }
}

TEST_F(CliTest, DownloadIntoTheDefaultLocationAndWithoutPose)
{
    startStandardDevice();
    writeConfig();
    // Pose elements of a scaled block and two setups with the same id both give no pose.
    device->model().setups[0].mutable_pose()->mutable_world_to_point_on_trajectory()->set_elements(0, 1.2);
    CliRun r = runWithCode({"-e", "11"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, resultObject());
    std::string text = withoutTimes(responseText());
    EXPECT_THAT(text, HasSubstr("  \"result\": \"Failed to open file for writing: .\",\n"
                                "  \"file_name\": \".\",\n  \"file_size_MB\": 0.002384,\n"));
    EXPECT_THAT(text, HasSubstr("  \"n_chunks\": 0\n}\n"));

    api::kyx::Setup twin = device->model().setups[0];
    device->model().setups.push_back(twin);
    r = runWithCode({"-e", "11", "-w", (dir / "s.bin").string()});
    EXPECT_EQ(r.err, "Received 2responses instead of one for scan id 11\n");
    EXPECT_THAT(responseText(), HasSubstr("  \"n_chunks\": 3\n}\n"));
}

TEST_F(CliTest, TagsOfAScan)
{
    startStandardDevice();
    writeConfig();
    const std::string F = (dir / "att").string();
    const CliRun r = runWithCode({"-t", "11", "-w", F});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readText(dir / "att/photo.jpg"), "JPEG!");
    EXPECT_EQ(readText(dir / "att/sub/dir/x.txt"), std::string(3000, 'n'));
    EXPECT_EQ(readText(dir / "att/KyxHDownloaderCLI_response.json"),
              "{\n\"tags\": [\n"
              "  {\n"
              "    \"tag_id\": \"101\",\n"
              "    \"tag_name\": \"Door\",\n"
              "    \"uuid\": \"11112222-3333-4444-5555-666677778888\",\n"
              "    \"source_uuid\": \"00112233-4455-6677-8899-aabbccddeeff\",\n"
              "    \"description\": \"Front door\",\n"
              "    \"trajectory_timestamp\": 12000000500,\n"
              "    \"relative_position\": [1.500000, -2.250000, 0.000000],\n"
              "    \"filename\": \"" + F + "/photo.jpg\",\n"
              "    \"mime_type\": \"image/jpeg\",\n"
              "    \"version\": \"2\",\n"
              "    \"timestamp\": 1714558100,\n"
              "    \"thumbnail\": \"\",\n"
              "    \"path\": \"" + F + "\",\n"
              "    \"size\": 5\n"
              "  },\n"
              "  {\n"
              "    \"tag_id\": \"102\",\n"
              "    \"tag_name\": \"Note\",\n"
              "    \"uuid\": \"99990000-1111-2222-3333-444455556666\",\n"
              "    \"source_uuid\": \"job-1\",\n"
              "    \"description\": \"\",\n"
              "    \"trajectory_timestamp\": 0,\n"
              "    \"relative_position\": [0.000000, 0.000000, 0.000000],\n"
              "    \"filename\": \"" + F + "/sub/dir/x.txt\",\n"
              "    \"mime_type\": \"text/plain\",\n"
              "    \"version\": \"1\",\n"
              "    \"timestamp\": 1714558200,\n"
              "    \"thumbnail\": \"\",\n"
              "    \"path\": \"" + F + "\",\n"
              "    \"size\": 3000\n"
              "  },\n"
              "  {\n"
              "    \"tag_id\": \"103\",\n"
              "    \"tag_name\": \"Marker\",\n"
              "    \"uuid\": \"aaaabbbb-cccc-dddd-eeee-ffff00001111\",\n"
              "    \"source_uuid\": \"job-1\",\n"
              "    \"description\": \"\",\n"
              "    \"trajectory_timestamp\": 0,\n"
              "    \"relative_position\": [0.000000, 0.000000, 0.000000],\n"
              "    \"filename\": \"\",\n"
              "    \"mime_type\": \"\",\n"
              "    \"version\": \"0\",\n"
              "    \"timestamp\": 0,\n"
              "    \"thumbnail\": \"\",\n"
              "    \"path\": \"\",\n"
              "    \"size\": 0\n"
              "  }\n"
              "]\n}\n");
    EXPECT_EQ(device->methodsCalled(), (std::vector<std::string>{"ListItems", "ListTags", "GetBlob", "ListJobs",
                                                                  "ListTags", "GetBlob"}));
}

TEST_F(CliTest, HostileAndFailingAttachmentsAreLeftOut)
{
    startStandardDevice();
    writeConfig();
    FakeModel& m = device->model();
    auto tagWithFile = [&](uint64_t id, const std::string& uuid, const std::string& file) {
        api::kyx::Tag t;
        t.set_id(id);
        t.set_uuid(uuid);
        t.mutable_blob_header()->set_filename(file);
        t.mutable_blob_header()->set_size(7);
        m.blobs[uuid] = "payload";
        return t;
    };
    m.tagsBySetup[kS1] = {tagWithFile(201, "u-escape", "../escape.txt"), tagWithFile(202, "u-abs", "/tmp/abs.txt"),
                          tagWithFile(203, "u-back", "..\\back.txt"), tagWithFile(204, "u-ok", "fine.txt"),
                          tagWithFile(205, "u-broken", "broken.bin"), tagWithFile(206, "u-empty", "empty.bin")};
    m.blobs["u-broken"] = std::string(5000, 'b');
    m.tagsBySetup[kS1][4].mutable_blob_header()->set_size(5000);
    m.blobs["u-empty"] = "";
    MethodFault broken; // the fault applies to every GetBlob call after its second message
    broken.forceStatus = true;
    broken.errorAfter = 2;
    broken.message = "blob lost";
    device->setFault("GetBlob", broken);
    m.tagsByJob.clear();
    const std::string F = (dir / "att").string();
    const CliRun r = runWithCode({"-t", "11", "-w", F});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_THAT(r.err, HasSubstr("Refusing attachment file name outside the target folder: ../escape.txt\n"));
    EXPECT_THAT(r.err, HasSubstr("Refusing attachment file name outside the target folder: /tmp/abs.txt\n"));
    EXPECT_THAT(r.err, HasSubstr("Refusing attachment file name outside the target folder: ..\\back.txt\n"));
    EXPECT_THAT(r.err, HasSubstr("Failed to get blob data: blob lost\n"));
    EXPECT_THAT(r.err, HasSubstr("No data received for tag UUID: u-empty\n"));
    EXPECT_FALSE(fs::exists(dir / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir / "back.txt"));
    EXPECT_FALSE(fs::exists(dir / "att/broken.bin")) << "a partial attachment is removed";
    EXPECT_EQ(readText(dir / "att/fine.txt"), "payload");
    const std::string text = readText(dir / "att/KyxHDownloaderCLI_response.json");
    EXPECT_THAT(text, HasSubstr("\"tag_id\": \"204\""));
    for (const char* gone : {"201", "202", "203", "205", "206"})
        EXPECT_THAT(text, testing::Not(HasSubstr(std::string("\"tag_id\": \"") + gone + "\""))) << gone;
    // Request log: the refused names were never asked for.
    for (const RequestLogEntry& e : device->requests())
        if (e.method == "GetBlob")
            for (const char* refused : {"u-escape", "u-abs", "u-back"})
                EXPECT_THAT(e.request, testing::Not(HasSubstr(refused)))
                << e.request;
}

TEST_F(CliTest, TagsWithUnknownScanAndUnclearJob)
{
    startStandardDevice();
    writeConfig();
    CliRun r = runWithCode({"-t", "99", "-w", (dir / "att").string()});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "Found 0 jobs for no-uuid-found-for-scan-id-99 instead of the expected 1!\n");
    EXPECT_EQ(readText(dir / "att/KyxHDownloaderCLI_response.json"), "{\n\"tags\": []\n}\n");
    const auto requests = device->requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].request, "setup_uuid: \"no-uuid-found-for-scan-id-99\"");
    EXPECT_EQ(requests[3].request, "job_uuid: \"unclear-job-uuid-for-setup-uuidno-uuid-found-for-scan-id-99\"");

    // A setup listed by two jobs: the job look-up is unclear.
    api::kyx::Job twin = device->model().jobs[0];
    twin.set_uuid("job-twin");
    device->model().jobs.push_back(twin);
    r = runWithCode({"-g", kS1, "-w", (dir / "att2").string()});
    EXPECT_EQ(r.err, std::string("Found 2 jobs for ") + kS1 + " instead of the expected 1!\n");
    EXPECT_THAT(readText(dir / "att2/KyxHDownloaderCLI_response.json"), HasSubstr("\"tag_id\": \"101\""));

    // Tag listing failure: empty answer.
    MethodFault fail;
    fail.forceStatus = true;
    fail.message = "tags gone";
    device->setFault("ListTags", fail);
    r = runWithCode({"-g", kS1, "-w", (dir / "att3").string()});
    EXPECT_EQ(r.err, "Tag listing failed: tags gone\n");
    EXPECT_EQ(readText(dir / "att3/KyxHDownloaderCLI_response.json"), "{\n\"tags\": []\n}\n");
}

TEST_F(CliTest, DeleteTwice)
{
    startStandardDevice();
    writeConfig();
    CliRun r = runWithCode({"-r", "11"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, resultObject());
    EXPECT_EQ(responseText(), "{\n\"result\": \"Success\",\n\"scan_id\": \"11\"\n}\n");
    r = runWithCode({"-r", "11"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Failed to delete scan 11: item 11 not found\n" + resultObject());
    EXPECT_EQ(responseText(), "{\n\"result\": \"Failure\",\n\"scan_id\": \"11\"\n}\n");
    EXPECT_EQ(device->requests().back().request, "selector: \"/scan-data/scans/11\"");
}

TEST_F(CliTest, OutputLocationIsCleanedAndCreated)
{
    startStandardDevice();
    writeConfig();
    const CliRun r = runWithCode({"-p", "-w", "  \"" + (dir / "new/folder").string() + "\" "});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string file = (dir / "new/folder/KyxHDownloaderCLI_response.json").string();
    EXPECT_EQ(r.out, "{\n  \"output_file\":  \"" + file + "\",\n  \"tool_version\": \"1.8\"\n}\n");
    EXPECT_EQ(readText(file), "{\n\"result\": \"Success\"\n}\n");
}

TEST_F(CliTest, OutputFileTextFollowsTheOutputLocation)
{
    startStandardDevice();
    writeConfig();
    std::ofstream(dir / "plain.txt") << "x";
    struct Case {
        std::string location;
        std::string pathText;   // "output_file" in the result object
        fs::path file;          // where the response file must be
    };
    const std::string name = "KyxHDownloaderCLI_response.json";
    const std::vector<Case> cases = {
        {".", (dir / name).string(), dir / name},
        {"rel/new", "rel/new/" + name, dir / "rel/new" / name},
        {"rel", "rel/" + name, dir / "rel" / name},
        // An existing file without a folder part: the folder is the parent, which is empty.
        {"plain.txt", name, dir / name},
        // Backslashes separate folders here too: the path used is the path reported.
        {"win\\style", "win/style/" + name, dir / "win/style" / name},
    };
    for (const Case& c : cases) {
        fs::remove(c.file);
        const CliRun r = runWithCode({"-p", "-w", c.location});
        EXPECT_EQ(r.exitCode, 0) << c.location << r.err;
        EXPECT_EQ(r.out, "{\n  \"output_file\":  \"" + c.pathText + "\",\n  \"tool_version\": \"1.8\"\n}\n")
            << c.location;
        EXPECT_EQ(readText(c.file), "{\n\"result\": \"Success\"\n}\n") << c.location;
    }
}

TEST_F(CliTest, SilentDeviceCannotHangTheRun)
{
    startStandardDevice();
    writeConfig({"call_timeout_ms = 800", "idle_timeout_ms = 5000"});
    MethodFault silent;
    silent.silent = true;
    device->setFault("GetAPIVersion", silent);
    device->setFault("ListJobs", silent);
    CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "4: Deadline Exceeded\n" + resultObject());
    r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "4: Deadline Exceeded\n");
    EXPECT_LT(r.seconds, 20.0);
}
