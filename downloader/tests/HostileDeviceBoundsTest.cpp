// Runs of the real binary against a device that tries to exhaust its caller (memory, time,
// folders), against files that change under the program while it runs, and against the end of
// a run by a signal.

#include "CliFixture.h"
#include "ThrottleProxy.h"

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <thread>

using namespace KyxTest;
using testing::HasSubstr;
using testing::Not;
namespace fs = std::filesystem;

namespace {

// Counts exact matches only. The cast to int lets the tests compare the result with plain int
// literals without mixing signed and unsigned.
int count(const std::vector<std::string>& names, const std::string& name)
{
    return static_cast<int>(std::count(names.begin(), names.end(), name));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Memory

TEST_F(CliTest, ACompressedReplyIsRefusedBeforeItIsInflated)
{
    // About 250 KiB of gzip that inflate to 128 MiB, four times the message cap; sent as a
    // stream message and as a unary reply.
    FakeDeviceOptions o = deviceOptions();
    o.gzipBombBytes = 128u << 20;
    startDevice(o);
    fillStandardModel(device->model());
    writeConfig();
    CliRun r = runWithCode({"-e", "11", "-w", "s.bin"});
    // The failed stream still gives exit code 0; the failure shows only in the response text, so
    // the code alone would prove nothing here.
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Stream failed: Compression algorithm 'gzip' is disabled.\",\n"));
    EXPECT_FALSE(fs::exists(dir / "s.bin"));
    // The limit of 64 MiB is half of what the message inflates to, so holding the inflated data
    // would break it, while ordinary use of the process has room.
    EXPECT_LT(r.maxRssKiB, 64 * 1024) << "the message was inflated";

    r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "12: Compression algorithm 'gzip' is disabled.\n" + resultObject());
    EXPECT_LT(r.maxRssKiB, 64 * 1024) << "the reply was inflated";
    // Exactly one call shows that the refused reply is not asked for a second time.
    EXPECT_EQ(count(device->methodsCalled(), "GetAPIVersion"), 1);
}

// ---------------------------------------------------------------------------------------------
// Time

TEST_F(CliTest, KeepAlivePingsDoNotMakeAStalledStreamBusy)
{
    FakeDeviceOptions o = deviceOptions();
    // About seven pings fall into one idle period of 700 ms. If they counted as data, the idle
    // time-out would never fire.
    o.keepAlivePingMs = 100;
    startDevice(o);
    fillStandardModel(device->model());
    // The other two limits lie far above the idle limit, so a run that ends in less than 4 s
    // cannot have been stopped by them.
    writeConfig({"idle_timeout_ms = 700", "call_timeout_ms = 6000", "download_timeout_ms = 6000"});
    MethodFault stall;
    stall.silentAfter = 1;
    device->setFault("ReadItem", stall);
    MethodFault silent;
    silent.silent = true;
    device->setFault("ListJobs", silent);
    CliRun r = runWithCode({"-e", "11", "-w", "scan.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Stream failed: No data from the device within 700 ms\",\n"));
    EXPECT_LT(r.seconds, 4.0);
    r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "4: No data from the device within 700 ms\n");
    EXPECT_LT(r.seconds, 4.0);
}

TEST_F(CliTest, AStreamThatDeliversMessagesIsNotIdle)
{
    // Messages of 64 KiB over a 320 KB/s link: each arrives about 200 ms after the one before,
    // well within the idle time-out of 700 ms, while the whole scan takes over a second and a half.
    startStandardDevice();
    // 65536 bytes at 320000 bytes per second take about 205 ms, and the full 524288 bytes about
    // 1.64 s.
    ThrottleProxy slowLink("127.0.0.2", device->grpcPort(), 320 * 1000);
    // Without a port the configuration below would point at nothing, so the test stops here.
    ASSERT_GT(slowLink.port(), 0);
    writeConfig({"idle_timeout_ms = 700", "grpc_port = " + std::to_string(slowLink.port())});
    device->model().scans["11"] = ScanContent{{}, 512u << 10};
    // The scan must go out in small pieces: as a single message of 512 KiB it would need longer
    // than the idle time-out to arrive.
    device->model().scanMessageBytes = 64u << 10;
    const CliRun r = runWithCode({"-e", "11", "-w", "scan.bin"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Success\",\n")) << r.err;
    EXPECT_TRUE(fs::exists(dir / "scan.bin") && fs::file_size(dir / "scan.bin") == 512u << 10);
    // 1.4 s is twice the idle time-out, which proves that the limit restarts with the messages and
    // does not cover the stream as a whole.
    EXPECT_GT(r.seconds, 1.4);
}

TEST_F(CliTest, TheWholeRunIsBounded)
{
    startStandardDevice();
    writeConfig({"call_timeout_ms = 300", "idle_timeout_ms = 300", "download_timeout_ms = 1000"});
    FakeModel& m = device->model();
    // The standard jobs go, so that the twelve below are the only ones whose setups are asked for.
    m.jobs.clear();
    std::vector<api::kyx::Tag> tags;
    for (int i = 1; i <= 12; ++i) {
        api::kyx::Job job;
        job.set_uuid("job-" + std::to_string(i));
        job.add_setup_uuids("setup-" + std::to_string(i));
        m.jobs.push_back(job);
        tags.push_back(attachmentTag(m, 700 + i, "u-" + std::to_string(i), "f" + std::to_string(i) + ".bin", "data"));
    }
    m.tagsBySetup[kS1] = tags;
    MethodFault silent;
    silent.silent = true;
    device->setFault("ListSetups", silent);
    device->setFault("GetBlob", silent);

    // Each silent call takes 300 ms: twelve of them would hold the run for 3.6 s.
    CliRun r = runWithCode({"-l"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // With 300 ms for each silent call, a limit of 1000 ms is used up during the fourth; the bound
    // of 6 leaves slack for a slow machine.
    EXPECT_LT(count(device->methodsCalled(), "ListSetups"), 6);
    // The last job is named too, so work skipped after the limit is reported and not dropped
    // without a word.
    EXPECT_THAT(r.err, HasSubstr("Run time limit of 1000 ms reached, left out: setups of job job-12\n"));
    EXPECT_THAT(r.err, HasSubstr("Run time limit of 1000 ms reached, left out: scan times\n"));
    // A run cut short still writes a complete JSON document, here with an empty list.
    EXPECT_EQ(responseText(), "{\n\"scans\":[\n]\n}\n");

    const fs::path att = dir / "att";
    r = runWithCode({"-g", kS1, "-w", att.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_LT(count(device->methodsCalled(), "GetBlob"), 6);
    EXPECT_THAT(r.err, HasSubstr("Run time limit of 1000 ms reached, left out: tag u-12 (f12.bin)\n"));
    EXPECT_THAT(r.err, HasSubstr(std::string("Run time limit of 1000 ms reached, left out: tags of the job of setup ")
                                 + kS1 + "\n"));
    EXPECT_EQ(readText(att / "KyxHDownloaderCLI_response.json"), "{\n\"tags\": []\n}\n");
    EXPECT_LT(r.seconds, 10.0);
}

// ---------------------------------------------------------------------------------------------
// Folders

TEST_F(CliTest, DeepOrLongAttachmentNamesAreRefused)
{
    startStandardDevice();
    writeConfig();
    const fs::path att = dir / "att";
    // This folder exists before the run, so the clean-up after a failed attachment must leave it
    // in place.
    fs::create_directories(att / "keep");
    std::string deep3000, deep16, deep17, wide;
    for (int i = 0; i < 3000; ++i)
        deep3000 += "q/";
    // Sixteen folders are exactly the limit and must be accepted; deep17 adds one more and must be
    // refused.
    for (int i = 0; i < 16; ++i)
        deep16 += "d/";
    deep17 = deep16 + "e/";
    // Each folder takes 255 bytes with its slash, so the sixteen make 4080 and "w.txt" brings the
    // name to 4085. Neither the folder count nor the name alone is over its limit; the path of the
    // target folder in front has to be counted as well.
    for (int i = 0; i < 16; ++i)
        wide += std::string(254, 'w') + "/";
    FakeModel& m = device->model();
    api::kyx::Tag shortBlob = attachmentTag(m, 805, "u-short", "keep/new/short.bin", "12345");
    // The header announces 10 bytes while the content has 5, so this attachment fails on its size
    // and keep/new has to disappear again.
    shortBlob.mutable_blob_header()->set_size(10);
    m.tagsBySetup[kS1] = {attachmentTag(m, 801, "u-3000", deep3000 + "x.txt", "x"),
                          attachmentTag(m, 802, "u-16", deep16 + "ok.txt", "ok"),
                          attachmentTag(m, 803, "u-17", deep17 + "no.txt", "no"),
                          attachmentTag(m, 804, "u-wide", wide + "w.txt", "w"),
                          shortBlob,
                          attachmentTag(m, 806, "u-toolong", "f1/f2/" + std::string(300, 'a') + "/x.txt", "a")};
    m.tagsByJob.clear();
    const CliRun r = runWithCode({"-t", "11", "-w", att.string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string refused = "Refusing attachment file name with more than 16 folders or over 4095 bytes: ";
    EXPECT_THAT(r.err, HasSubstr(refused + "q/q/q/q/q/"));
    EXPECT_THAT(r.err, HasSubstr(refused + "d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/d/e/no.txt\n"));
    EXPECT_THAT(r.err, HasSubstr(refused + "wwww"));
    // The name with 300 letters has few folders and a short total, so it passes both limits and is
    // turned down by the file system instead.
    EXPECT_THAT(r.err, HasSubstr(" - File name too long\n"));
    // Printed in full, the names of u-3000 and u-wide alone would take over 10000 bytes.
    EXPECT_LT(r.err.size(), 4000u) << "a refused name is shortened in the message";
    EXPECT_EQ(readText(att / (deep16 + "ok.txt")), "ok");
    // Folders made for an attachment that failed are gone again; folders that were there stay.
    EXPECT_EQ(entries(att), (std::set<std::string>{"d", "keep", "KyxHDownloaderCLI_response.json"}));
    EXPECT_TRUE(fs::is_empty(att / "keep"));
    const std::string text = readText(att / "KyxHDownloaderCLI_response.json");
    EXPECT_THAT(text, HasSubstr("\"tag_id\": \"802\""));
    for (const char* id : {"801", "803", "804", "805", "806"})
        EXPECT_THAT(text, Not(HasSubstr(std::string("\"tag_id\": \"") + id + "\""))) << id;
}

// ---------------------------------------------------------------------------------------------
// Files that change while the program runs, and the end of a run by a signal

TEST_F(CliTest, AFileSwappedDuringTheDownloadIsNotTakenForTheScan)
{
    startStandardDevice();
    writeConfig();
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // The file lies outside the output folder and shows by its content whether anything was
    // written through the planted link.
    std::ofstream(dir / "victim") << "keep";
    // Small messages with a pause between them stretch the download, so that the swap happens
    // while it is still running.
    device->model().scanMessageBytes = 500;
    device->model().messageDelayMs = 150;
    struct Case {
        const char* name;
        std::function<void(const std::string& temporary)> swap;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"temporary replaced by a link",
         [&](const std::string& temporary) {
             // The link is made under another name and then renamed, because creating it directly
             // would fail on the existing temporary, while a rename replaces it in one step.
             fs::create_symlink(dir / "victim", out / "planted");
             fs::rename(out / "planted", out / temporary);
         },
         "the temporary file was replaced"},
        {"target made a FIFO", [&](const std::string&) { ::mkfifo((out / "scan.bin").c_str(), 0600); },
         "the target is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The run blocks until the program ends, so it needs its own thread while this one watches
        // the folder. If the wait below fails, the future's destructor still waits for the run to
        // finish.
        auto running = std::async(std::launch::async, [&] { return runWithCode({"-e", "11", "-w", (out / "scan.bin").string()}); });
        std::string temporary;
        // The assignment inside the condition keeps the name that was found, which the swap needs.
        ASSERT_TRUE(waitFor([&] { return !(temporary = temporaryIn(out)).empty(); }));
        c.swap(temporary);
        const CliRun r = running.get();
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string F = (out / "scan.bin").string();
        EXPECT_THAT(readText(out / "KyxHDownloaderCLI_response.json"),
                    HasSubstr("  \"result\": \"Error occurred while closing file: " + F + "\",\n"));
        EXPECT_EQ(r.err, "Error occurred while closing file: " + F + " - " + c.reason + "\n");
        EXPECT_FALSE(fs::is_symlink(out / "scan.bin"));
        EXPECT_EQ(readText(dir / "victim"), "keep");
        EXPECT_EQ(temporaryIn(out), "");
        // Clears the FIFO that the second case leaves at the target; where nothing exists, the
        // call does nothing.
        fs::remove(out / "scan.bin");
    }
}

TEST_F(CliTest, ASignalEndsTheRunWithoutATemporaryLeftBehind)
{
    startStandardDevice();
    // The idle limit is long so that the stalled run is still alive when the signal arrives and
    // does not end by its own time-out.
    writeConfig({"idle_timeout_ms = 8000"});
    MethodFault stall;
    stall.silentAfter = 1;
    device->setFault("ReadItem", stall);
    device->setFault("GetBlob", stall);
    device->model().blobs["99990000-1111-2222-3333-444455556666"] = std::string(3000, 'n');
    // The folder is where the temporary appears: for an attachment that is the subfolder of its
    // name, not the folder given with -w.
    struct Case {
        int signal;
        std::vector<std::string> args;
        fs::path folder;
    };
    const std::vector<Case> cases = {{SIGTERM, {"-e", "11", "-w", (dir / "scan.bin").string()}, dir},
                                     {SIGINT, {"-e", "11", "-w", (dir / "scan.bin").string()}, dir},
                                     {SIGHUP, {"-e", "11", "-w", (dir / "scan.bin").string()}, dir},
                                     {SIGTERM, {"-g", kS1, "-w", (dir / "att").string()}, dir / "att/sub/dir"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.signal);
        auto running = std::async(std::launch::async, [&] { return runWithCode(c.args); });
        // A positive childPid is required as well, because kill with 0 would send the signal to
        // the process group of the test itself.
        ASSERT_TRUE(waitFor([&] { return !temporaryIn(c.folder).empty() && childPid > 0; }));
        ::kill(childPid, c.signal);
        const CliRun r = running.get();
        // The process must be reported as ended by that very signal, not as having exited normally
        // after its clean-up.
        EXPECT_EQ(r.signal, c.signal) << "the run ends as the signal asks";
        EXPECT_EQ(temporaryIn(c.folder), "");
        EXPECT_FALSE(fs::exists(dir / "scan.bin"));
    }
}
