// Runs of the real binary against a device that misbehaves on purpose or breaks down: nothing
// is sent to an unproven peer, nothing is written outside the output folder, and no partial
// file ever stands under its final name.

#include "CliFixture.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <thread>

using namespace KyxTest;
using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------------
// The client's own credentials

TEST_F(CliTest, AClientKeyThatDoesNotMatchItsCertificateIsAStartUpError)
{
    startStandardDevice();
    writeConfig();
    std::ofstream(dir / "pem/client.key", std::ios::binary | std::ios::trunc) << testPki().rogueClient.keyPem;
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 252);
    EXPECT_EQ(r.out, "Failed to create a channel\n");
    EXPECT_EQ(r.err, "The client key does not match the client certificate: " + (dir / "pem/client.key").string()
                         + "\nError: Unable to create a channel to the device. Is it connected?\n");
    EXPECT_TRUE(device->requests().empty());
}

// ---------------------------------------------------------------------------------------------
// Scan downloads: complete under the final name, or nothing there at all (see also DownloadFaults)

TEST_F(CliTest, ADeviceThatGoesAwayMidStreamLeavesNoFile)
{
    startStandardDevice();
    writeConfig();
    MethodFault stall;
    stall.silentAfter = 1;
    device->setFault("ReadItem", stall);
    auto running = std::async(std::launch::async, [&] { return runWithCode({"-e", "11", "-w", "scan.bin"}); });
    for (int i = 0; i < 300 && device->methodsCalled().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    device.reset();
    const CliRun r = running.get();
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Stream failed: "));
    EXPECT_EQ(entries(dir), (std::set<std::string>{"pem", "kyx.conf", "KyxHDownloaderCLI_response.json"}));
}

TEST_F(CliTest, AFailedDownloadNeverTurnsTheTargetIntoAFolder)
{
    startStandardDevice();
    writeConfig();
    struct Case {
        const char* name;
        std::function<void(FakeModel&)> setup;
    };
    const std::vector<Case> cases = {
        {"unknown scan", [](FakeModel& m) { m.scans.clear(); }},
        {"first message over the channel limit",
         [](FakeModel& m) {
             m.scans["11"] = ScanContent{{}, 33u << 20};
             m.scanMessageBytes = 33u << 20;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeModel fresh;
        fillStandardModel(fresh);
        device->model() = fresh;
        c.setup(device->model());
        CliRun r = runWithCode({"-e", "11", "-w", "s.bin"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_FALSE(fs::exists(dir / "s.bin"));
        EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Stream failed: "));
        EXPECT_THAT(r.out, HasSubstr("\"output_file\":  \"KyxHDownloaderCLI_response.json\""));

        fillStandardModel(device->model() = FakeModel{});
        r = runWithCode({"-e", "11", "-w", "s.bin"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readText(dir / "s.bin") == device->model().scans["11"].bytes);
        fs::remove(dir / "s.bin");
    }
}

TEST_F(CliTest, ATricklingDeviceMeetsTheOverallBound)
{
    startStandardDevice();
    writeConfig({"idle_timeout_ms = 1000", "download_timeout_ms = 1500"});
    // One byte every 200 ms is never idle for a second, and would take 20 s.
    device->model().scans["11"].bytes = std::string(100, 't');
    device->model().scanMessageBytes = 1;
    device->model().messageDelayMs = 200;
    const CliRun r = runWithCode({"-e", "11", "-w", "scan.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Stream failed: The download took longer than 1500 ms\",\n"));
    EXPECT_FALSE(fs::exists(dir / "scan.bin"));
    EXPECT_LT(r.seconds, 10.0);
}

// ---------------------------------------------------------------------------------------------
// Attachments

TEST_F(CliTest, AttachmentsNeverFollowALinkOutOfTheFolder)
{
    startStandardDevice();
    writeConfig();
    const fs::path att = dir / "att";
    const fs::path outside = dir / "outside";
    fs::create_directories(att);
    fs::create_directories(outside);
    fs::create_directory_symlink(outside, att / "link");
    writeText(dir / "victim.txt", "keep");
    fs::create_symlink(dir / "victim.txt", att / "victim.txt");
    FakeModel& m = device->model();
    m.tagsBySetup[kS1] = {attachmentTag(m, 301, "u-link", "link/escape9.txt", "escaped"),
                          attachmentTag(m, 302, "u-victim", "victim.txt", "replaced")};
    m.tagsByJob.clear();
    const CliRun r = runWithCode({"-t", "11", "-w", att.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::is_empty(outside)) << "written through a link";
    EXPECT_EQ(readText(dir / "victim.txt"), "keep") << "written through a link";
    // A link at an attachment's name is neither followed nor replaced: the tag is left out.
    EXPECT_TRUE(fs::is_symlink(att / "victim.txt"));
    EXPECT_EQ(temporaryIn(att), "");
    EXPECT_THAT(r.err, HasSubstr("Error occurred while closing file: " + att.string()
                                 + "/victim.txt - the target is not a regular file\n"));
    const std::string text = readText(att / "KyxHDownloaderCLI_response.json");
    EXPECT_THAT(text, Not(HasSubstr("\"tag_id\": \"302\"")));
    EXPECT_THAT(text, Not(HasSubstr("\"tag_id\": \"301\"")));
    EXPECT_THAT(r.err, HasSubstr("Error when creating folders for: " + att.string() + "/link/escape9.txt - "));
}

TEST_F(CliTest, AttachmentsOfTheWrongSizeAreLeftOut)
{
    startStandardDevice();
    writeConfig();
    FakeModel& m = device->model();
    api::kyx::Tag shortTag = attachmentTag(m, 401, "u-short", "short.bin", std::string(1000, 's'));
    shortTag.mutable_blob_header()->set_size(5000);
    api::kyx::Tag longTag = attachmentTag(m, 402, "u-long", "long.bin", "1234567");
    longTag.mutable_blob_header()->set_size(3);
    m.tagsBySetup[kS1] = {shortTag, longTag, attachmentTag(m, 403, "u-ok", "ok.bin", "exact")};
    m.tagsByJob.clear();
    const fs::path att = dir / "att";
    const CliRun r = runWithCode({"-t", "11", "-w", att.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(r.err, HasSubstr("Failed to get blob data: received 1000 of 5000 bytes for " + att.string()
                                 + "/short.bin\n"));
    EXPECT_THAT(r.err, HasSubstr("Failed to get blob data: the device sent more than the announced 3 bytes for "
                                 + att.string() + "/long.bin\n"));
    EXPECT_EQ(entries(att), (std::set<std::string>{"ok.bin", "KyxHDownloaderCLI_response.json"}));
    const std::string text = readText(att / "KyxHDownloaderCLI_response.json");
    EXPECT_THAT(text, HasSubstr("\"tag_id\": \"403\""));
    EXPECT_THAT(text, Not(HasSubstr("\"tag_id\": \"401\"")));
    EXPECT_THAT(text, Not(HasSubstr("\"tag_id\": \"402\"")));

    // The stream's own size statement must agree with the tag's too.
    fs::remove_all(att);
    m.tagsBySetup[kS1] = {attachmentTag(m, 403, "u-ok", "ok.bin", "exact")};
    m.blobSizeExtra = 1;
    const CliRun again = runWithCode({"-t", "11", "-w", att.string()});
    EXPECT_THAT(again.err, HasSubstr("Failed to get blob data: the stream announces 6 bytes, the tag 5 for "
                                     + att.string() + "/ok.bin\n"));
    EXPECT_EQ(entries(att), (std::set<std::string>{"KyxHDownloaderCLI_response.json"}));
}

TEST_F(CliTest, AttachmentNamesAreUniqueAndWhole)
{
    startStandardDevice();
    writeConfig();
    FakeModel& m = device->model();
    m.tagsBySetup[kS1] = {attachmentTag(m, 501, "u-a", "photo.jpg", "first"),
                          attachmentTag(m, 502, "u-b", "photo.jpg", "second"),
                          attachmentTag(m, 503, "u-c", "photo_2.jpg", "third"),
                          attachmentTag(m, 504, "u-d", "KyxHDownloaderCLI_response.json", "not a response"),
                          attachmentTag(m, 505, "u-e", std::string("evil\0.sh", 8), "nul")};
    m.tagsByJob["job-1"] = {attachmentTag(m, 506, "u-f", "./photo.jpg", "fourth")};
    const fs::path att = dir / "att";
    const CliRun r = runWithCode({"-t", "11", "-w", att.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(readText(att / "photo.jpg"), "first");
    EXPECT_EQ(readText(att / "photo_2.jpg"), "second");
    EXPECT_EQ(readText(att / "photo_2_2.jpg"), "third");
    EXPECT_EQ(readText(att / "KyxHDownloaderCLI_response_2.json"), "not a response");
    EXPECT_EQ(readText(att / "photo_3.jpg"), "fourth");
    EXPECT_FALSE(fs::exists(att / "evil"));
    EXPECT_THAT(r.err, HasSubstr("Attachment file name photo.jpg is taken; written as photo_2.jpg\n"));
    EXPECT_THAT(r.err, HasSubstr("Refusing attachment file name with a NUL character: evil?.sh\n"));
    const std::string text = readText(att / "KyxHDownloaderCLI_response.json");
    for (const char* name : {"photo.jpg", "photo_2.jpg", "photo_2_2.jpg", "KyxHDownloaderCLI_response_2.json",
                             "photo_3.jpg"})
        EXPECT_THAT(text, HasSubstr("\"filename\": \"" + att.string() + "/" + name + "\",\n")) << name;
    EXPECT_THAT(text, Not(HasSubstr("\"tag_id\": \"505\"")));
    EXPECT_EQ(entries(att).size(), 6u);
}

// ---------------------------------------------------------------------------------------------
// The response file

TEST_F(CliTest, AResponseFileThatCannotBePutInPlaceFailsTheRun)
{
    startStandardDevice();
    writeConfig();
    writeText(dir / "victim", "keep");
    const fs::path response = dir / "KyxHDownloaderCLI_response.json";
    // The response replaces only a regular file: a folder, a link or a FIFO of its name stays.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"folder", [&] { fs::create_directories(response); }},
        {"link to a file", [&] { fs::create_symlink(dir / "victim", response); }},
        {"FIFO", [&] { ASSERT_EQ(::mkfifo(response.c_str(), 0600), 0); }},
    };
    for (const auto& [name, make] : cases) {
        SCOPED_TRACE(name);
        make();
        const fs::file_type before = fs::symlink_status(response).type();
        const CliRun r = runWithCode({"-p"});
        EXPECT_EQ(r.exitCode, 255);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "Error: Unable to write output file: " + response.string() + "\n");
        EXPECT_EQ(entries(dir), (std::set<std::string>{"pem", "kyx.conf", "victim", "KyxHDownloaderCLI_response.json"}))
            << "a temporary was left behind";
        EXPECT_EQ(fs::symlink_status(response).type(), before);
        EXPECT_EQ(readText(dir / "victim"), "keep");
        fs::remove_all(response);
    }
}

// ---------------------------------------------------------------------------------------------
// Configuration and arguments

TEST_F(CliTest, ABadConfigurationLineStopsTheRun)
{
    startStandardDevice();
    writeConfig();
    const std::string good = readText(configPath);
    struct Case {
        const char* name;
        std::string text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"bad time-out before the credentials",
         "usb_address = 127.0.0.2\nhttp_port = " + std::to_string(device->httpPort()) + "\ngrpc_port = "
             + std::to_string(device->grpcPort()) + "\naccess_code_sha256 = " + sha256Hex(kAccessCode)
             + "\n\n# time-outs\nidle_timeout_ms = soon\nroot_ca_file = pem/root.pem\n",
         "line 7: idle_timeout_ms must be a positive number of milliseconds"},
        {"unknown key after everything", good + "colour = blue\n",
         "line " + std::to_string(std::count(good.begin(), good.end(), '\n') + 1) + ": unknown key \"colour\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(configPath, c.text);
        ::chmod(configPath.c_str(), 0600);
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 251);
        EXPECT_EQ(r.out, "Broken\n");
        EXPECT_EQ(r.err, "Configuration error in " + configPath + ", " + c.message + "\n");
    }
    EXPECT_EQ(device->httpRequests(), 0);
}

TEST_F(CliTest, AConfigurationThatExistsButCannotBeReadIsNotMissing)
{
    writeConfig();
    // A link to itself exists, but nothing can be read through it (also when run as root).
    configPath = (dir / "loop.conf").string();
    fs::create_symlink(configPath, configPath);
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 251);
    EXPECT_EQ(r.out, "Broken\n");
    EXPECT_EQ(r.err, "Configuration file cannot be read: " + configPath + " - Too many levels of symbolic links\n");
}

TEST_F(CliTest, SecretsReadableByOthersAreWarnedAbout)
{
    startStandardDevice();
    writeConfig();
    ::chmod(configPath.c_str(), 0644);
    ::chmod((dir / "pem/client.key").c_str(), 0640);
    const CliRun r = runWithCode({"-p"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "Warning: " + configPath + " can be read by other users; keep it at mode 0600\n"
                     "Warning: " + (dir / "pem/client.key").string()
                         + " can be read by other users; keep it at mode 0600\n");
}

TEST_F(CliTest, ScanIdsAreDecimalDigits)
{
    startStandardDevice();
    writeConfig();
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-e", "11/../12"}, {"-r", "../12"}, {"-r", " 11"}, {"-t", "11x"}, {"-e", "-5"}};
    for (const auto& [option, id] : cases) {
        const CliRun r = runWithCode({option, id, "-w", "out"});
        EXPECT_EQ(r.exitCode, 254) << option << " " << id;
        EXPECT_EQ(r.err, "Error: Scan ID must consist of decimal digits with " + option + " option.\n") << id;
    }
    EXPECT_EQ(device->httpRequests(), 0);
    EXPECT_TRUE(device->requests().empty());
    EXPECT_FALSE(fs::exists(dir / "out"));
}
