// Runs of the real binary with broken or hostile local inputs: credential files, the
// configuration, the arguments and the places the program writes to. Each is refused before
// the device is contacted, with a message that names what is wrong.

#include "CliFixture.h"

#include <gmock/gmock.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <fstream>
#include <functional>

using namespace KyxTest;
using testing::HasSubstr;
namespace fs = std::filesystem;

namespace {

// A listening Unix socket at path; closed when the object goes.
struct UnixSocket {
    explicit UnixSocket(const fs::path& path) : fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        std::snprintf(sa.sun_path, sizeof sa.sun_path, "%s", path.c_str());
        bound = ::bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) == 0;
    }
    ~UnixSocket() { ::close(fd); }
    int fd;
    bool bound = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Credentials

TEST_F(CliTest, AnIncompleteClientIdentityIsAStartUpError)
{
    startStandardDevice();
    const std::string key = (dir / "pem/client.key").string();
    const std::string chain = (dir / "pem/client-chain.pem").string();
    struct Case {
        const char* name;
        std::vector<std::string> identity; // the identity's lines; all of it when empty
        std::function<void()> change;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"chain without key", {"client_chain_file = pem/client-chain.pem"}, [] {},
         "The client identity is incomplete: client_key_file is not set\n"},
        {"key without chain", {"client_key_file = pem/client.key"}, [] {},
         "The client identity is incomplete: client_chain_file is not set\n"},
        {"empty key file", {}, [&] { writeText(key, ""); }, "The client key file holds no private key: " + key + "\n"},
        {"key file without a key", {}, [&] { writeText(key, testPki().clientLeaf.certPem); },
         "The client key file holds no private key: " + key + "\n"},
        {"key path is a folder", {}, [&] { fs::remove(key); fs::create_directory(key); },
         "Unable to read the client key file: " + key + " - it is a folder\n"},
        {"empty chain file", {}, [&] { writeText(chain, ""); },
         "The client certificate chain file holds no certificate: " + chain + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir / "pem");
        writeConfig(c.identity, c.identity.empty());
        c.change();
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 252);
        EXPECT_EQ(r.out, "Failed to create a channel\n");
        EXPECT_EQ(r.err, c.err + kCliChannelError);
    }
    EXPECT_EQ(device->httpRequests(), 0) << "credentials are checked before the device is asked";
    EXPECT_TRUE(device->requests().empty());
}

TEST_F(CliTest, OversizedOrEndlessPemFilesAreRefused)
{
    startStandardDevice();
    const fs::path big = dir / "big.pem";
    const fs::path fifo = dir / "pem.fifo";
    struct Case {
        const char* name;
        std::string line;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"endless device", "root_ca_file = /dev/zero",
         "Unable to read the root certificates file: /dev/zero - it is not a regular file\n"},
        {"file over the cap", "client_key_file = " + big.string(),
         "Unable to read the client key file: " + big.string() + " - it is larger than 1 MiB\n"},
        {"FIFO without a writer", "client_chain_file = " + fifo.string(),
         "Unable to read the client certificate chain file: " + fifo.string() + " - it is not a regular file\n"},
    };
    { std::ofstream(big, std::ios::binary); }
    fs::resize_file(big, (size_t(1) << 20) + 1); // sparse: over the cap without using the disk
    ::chmod(big.c_str(), 0600);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeConfig({c.line});
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 252);
        EXPECT_EQ(r.err, c.err + kCliChannelError);
        EXPECT_LT(r.seconds, 10.0);
    }
    EXPECT_EQ(device->httpRequests(), 0);
}

TEST_F(CliTest, FilesOthersCanChangeAreWarnedAbout)
{
    startStandardDevice();
    writeConfig();
    const std::string key = (dir / "pem/client.key").string();
    const std::string root = (dir / "pem/root.pem").string();
    const std::string chain = (dir / "pem/client-chain.pem").string();
    auto changed = [](const std::string& f) {
        return "Warning: " + f + " can be changed by other users; keep it writable by its owner only\n";
    };
    auto readable = [](const std::string& f) {
        return "Warning: " + f + " can be read by other users; keep it at mode 0600\n";
    };
    struct Case {
        mode_t config, key, root, chain;
        std::string err;
    };
    const std::vector<Case> cases = {
        {0644, 0600, 0600, 0600, readable(configPath)},
        {0622, 0600, 0600, 0600, changed(configPath)},
        {0666, 0640, 0600, 0600, readable(configPath) + changed(configPath) + readable(key)},
        {0602, 0602, 0600, 0600, changed(configPath) + changed(key)},
        {0600, 0620, 0600, 0600, changed(key)},
        // Certificates may be read by anyone, but whoever may change them chooses whom the
        // program trusts.
        {0600, 0600, 0644, 0644, ""},
        {0600, 0600, 0646, 0664, changed(root) + changed(chain)},
    };
    for (const Case& c : cases) {
        ::chmod(configPath.c_str(), c.config);
        ::chmod(key.c_str(), c.key);
        ::chmod(root.c_str(), c.root);
        ::chmod(chain.c_str(), c.chain);
        const CliRun r = runWithCode({"-p"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.err) << std::oct << c.config << " " << c.key << " " << c.root << " " << c.chain;
    }
}

// ---------------------------------------------------------------------------------------------
// The configuration

TEST_F(CliTest, ConfigurationMistakesNameTheirLines)
{
    startStandardDevice();
    writeConfig();
    const std::string good = readText(configPath);
    const std::string next = std::to_string(std::count(good.begin(), good.end(), '\n') + 1);
    struct Case {
        const char* name;
        std::string line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"key given twice", "idle_timeout_ms = 5000", ": duplicate key \"idle_timeout_ms\" (first on line 10)"},
        {"key given twice, other spacing", "usb_address=127.0.0.9", ": duplicate key \"usb_address\" (first on line 2)"},
        {"time-out over the cap", "download_timeout_ms = 86400001",
         ": download_timeout_ms must be at most 86400000 milliseconds (24 hours)"},
        {"time-out far over the cap", "download_timeout_ms = 99999999999999999999",
         ": download_timeout_ms must be at most 86400000 milliseconds (24 hours)"},
        {"time-out of zero", "download_timeout_ms = 0", ": download_timeout_ms must be a positive number of milliseconds"},
    };
    ASSERT_THAT(good, HasSubstr("\nidle_timeout_ms = 8000\n"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(configPath, good + c.line + "\n");
        ::chmod(configPath.c_str(), 0600);
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 251);
        EXPECT_EQ(r.out, "Broken\n");
        EXPECT_EQ(r.err, "Configuration error in " + configPath + ", line " + next + c.message + "\n");
    }
    EXPECT_EQ(device->httpRequests(), 0);
}

TEST_F(CliTest, AConfigurationThatIsNoRegularFileIsNotOpened)
{
    writeConfig();
    const fs::path fifo = dir / "conf.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    UnixSocket socket(dir / "conf.socket");
    ASSERT_TRUE(socket.bound);
    for (const fs::path& file : {fifo, dir / "conf.socket", fs::path("/dev/zero")}) {
        configPath = file.string();
        const CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 251) << file;
        EXPECT_EQ(r.out, "Broken\n");
        EXPECT_EQ(r.err, "Configuration file is not a regular file: " + file.string() + "\n");
        EXPECT_LT(r.seconds, 10.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Arguments and output targets

TEST_F(CliTest, ArgumentsAreCheckedBeforeAnyNetworkUse)
{
    // No device at all: the argument decides, not the missing device.
    writeConfig();
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"-e", "abc"}, 254, "Error: Scan ID must consist of decimal digits with -e option.\n"},
        {{"-r", ""}, 254, "Error: Scan ID must be provided with -r option.\n"},
        {{"-t", "1x"}, 254, "Error: Scan ID must consist of decimal digits with -t option.\n"},
        {{"-g", ""}, 254, "Error: Scan ID must be provided with -t option.\n"},
        {{"-e", "18446744073709551616"}, 254, "Error: Scan ID is out of range with -e option.\n"},
        {{"-r", "99999999999999999999999"}, 254, "Error: Scan ID is out of range with -r option.\n"},
        {{"-e", "11", "-w", "KyxHDownloaderCLI_response.json"}, 255,
         "Error: The scan cannot be written under the response file's name: KyxHDownloaderCLI_response.json\n"},
        {{"-e", "11", "-w", "sub\\KyxHDownloaderCLI_response.json"}, 255,
         "Error: The scan cannot be written under the response file's name: sub/KyxHDownloaderCLI_response.json\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = runWithCode(c.args);
        EXPECT_EQ(r.exitCode, c.code) << c.args[1];
        EXPECT_EQ(r.out, "") << c.args[1];
        EXPECT_EQ(r.err, c.err) << c.args[1];
    }
    EXPECT_EQ(entries(dir), (std::set<std::string>{"pem", "kyx.conf"}));
}

TEST_F(CliTest, TheScanIsWrittenOnlyOverARegularFileOrANewName)
{
    startStandardDevice();
    writeConfig();
    writeText(dir / "victim", "keep");
    fs::create_symlink(dir / "victim", dir / "link-to-file");
    fs::create_symlink("/dev/null", dir / "link-to-device");
    fs::create_symlink(dir / "nowhere", dir / "dangling-link");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    UnixSocket socket(dir / "socket");
    ASSERT_TRUE(socket.bound);
    for (const char* name : {"link-to-file", "link-to-device", "dangling-link", "fifo", "socket"}) {
        const fs::path target = dir / name;
        const fs::file_type before = fs::symlink_status(target).type();
        const CliRun r = runWithCode({"-e", "11", "-w", target.string()});
        EXPECT_EQ(r.exitCode, 255) << name;
        EXPECT_EQ(r.out, "") << name;
        EXPECT_EQ(r.err, "Error: The scan can only be written to a regular file or a new name: " + target.string()
                             + "\n");
        EXPECT_EQ(fs::symlink_status(target).type(), before) << name;
    }
    EXPECT_EQ(readText(dir / "victim"), "keep");
    EXPECT_EQ(device->httpRequests(), 0);
    EXPECT_FALSE(fs::exists(dir / "KyxHDownloaderCLI_response.json"));

    // A regular file and a new name are written as before.
    for (const char* name : {"victim", "new.bin"}) {
        const CliRun r = runWithCode({"-e", "11", "-w", (dir / name).string()});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_TRUE(readText(dir / name) == device->model().scans["11"].bytes) << name;
    }
}

TEST_F(CliTest, NamesUpToTheSystemLimitAreWritten)
{
    startStandardDevice();
    writeConfig();
    // 255 bytes, the longest name the file system takes (a two-byte character included).
    const std::string longest = std::string(249, 'n') + "\xc3\xa4.bin";
    ASSERT_EQ(longest.size(), 256u - 1);
    CliRun r = runWithCode({"-e", "11", "-w", (dir / longest).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("  \"result\": \"Success\",\n"));
    EXPECT_TRUE(readText(dir / longest) == device->model().scans["11"].bytes);

    FakeModel& m = device->model();
    api::kyx::Tag tag;
    tag.set_id(601);
    tag.set_uuid("1234567890abcdef1234567890abcdef");
    tag.mutable_blob_header()->set_filename("sub/" + longest);
    tag.mutable_blob_header()->set_size(4);
    m.blobs["1234567890abcdef1234567890abcdef"] = "long";
    m.tagsBySetup[kS1] = {tag};
    m.tagsByJob.clear();
    r = runWithCode({"-t", "11", "-w", (dir / "att").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readText(dir / "att/sub" / longest), "long");

    // One byte more: the system's reason is given.
    const std::string tooLong = longest + "x";
    r = runWithCode({"-e", "11", "-w", (dir / tooLong).string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(),
                HasSubstr("  \"result\": \"Failed to open file for writing: " + (dir / tooLong).string() + "\",\n"));
    EXPECT_EQ(r.err, "Failed to open file for writing: " + (dir / tooLong).string() + " - File name too long\n");
}

TEST_F(CliTest, ScanIdsKeepTheirWholeValue)
{
    startStandardDevice();
    writeConfig();
    // 4294967397 is 2^32 + 101: read as an int it would name setup 101.
    api::kyx::Setup wrapped = device->model().setups[0];
    wrapped.set_id(101);
    device->model().setups.push_back(wrapped);
    const CliRun r = runWithCode({"-e", "4294967397", "-w", (dir / "s.bin").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto requests = device->requests();
    ASSERT_GE(requests.size(), 1u);
    EXPECT_EQ(requests[0].request, "setup_id: 4294967397");
    EXPECT_THAT(responseText(), testing::Not(HasSubstr("\"pose\"")));
    EXPECT_EQ(r.err, "Received 0responses instead of one for scan id 4294967397\n");
}
