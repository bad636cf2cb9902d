// Unit tests of the text helpers, option scanning and configuration parsing.

#include "Cli.h"
#include "Config.h"
#include "DeviceChannel.h"
#include "Options.h"
#include "Platform.h"
#include "ProcessMemory.h"
#include "TestPki.h"
#include "TextTools.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <set>
#include <sstream>

using namespace Kyx;

namespace {

// Sets TZ for the lifetime of the object.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz)
    {
        if (const char* old = std::getenv("TZ")) {
            m_had = true;
            m_old = old;
        }
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone()
    {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

} // namespace

TEST(FormatUuid, InsertsHyphensKeepsOthers)
{
    EXPECT_EQ(formatUuid("00112233445566778899aabbccddeeff"), "00112233-4455-6677-8899-aabbccddeeff");
    EXPECT_EQ(formatUuid("00112233445566778899AABBCCDDEEFF"), "00112233-4455-6677-8899-AABBCCDDEEFF");
    EXPECT_EQ(formatUuid("00112233-4455-6677-8899-aabbccddeeff"), "00112233-4455-6677-8899-aabbccddeeff");
    testing::internal::CaptureStderr();
    EXPECT_EQ(formatUuid("abc"), "abc");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: UUID length is unexpected: abc\n");
}

TEST(ParseTimeText, UtcLocalAndBadTexts)
{
    EXPECT_EQ(parseTimeText("2024-05-01 10:00:00", TimeBase::Utc), 1714557600);
    {
        ScopedTimeZone tz("UTC");
        EXPECT_EQ(parseTimeText("2024-05-01 10:00:00", TimeBase::Local), 1714557600);
    }
    {
        // Central Europe: winter UTC+1, summer UTC+2. Summer dates must use daylight time.
        ScopedTimeZone tz("Europe/Berlin");
        EXPECT_EQ(parseTimeText("2024-05-01 10:00:00", TimeBase::Local), 1714557600 - 2 * 3600);
        EXPECT_EQ(parseTimeText("2024-01-15 10:00:00", TimeBase::Local), 1705312800 - 3600);
    }
    for (const char* bad : {"", "2024/05/01 10:00:00", "yesterday", "2024-13-01 10:00:00"})
        EXPECT_EQ(parseTimeText(bad, TimeBase::Utc), -1) << bad;
}

TEST(JsonText, EscapesOnlyWhatJsonNeeds)
{
    EXPECT_EQ(jsonEscape("Plain text / ÄÖÜ 123"), "Plain text / ÄÖÜ 123");
    EXPECT_EQ(jsonEscape("a\"b\\c\nd\te\x01"), "a\\\"b\\\\c\\nd\\te\\u0001");
    EXPECT_EQ(jsonFixed(87.5), "87.500000");
    EXPECT_EQ(jsonFixed(-0.25), "-0.250000");
    EXPECT_EQ(jsonFixed(1.0 / 0.0), "null");
    EXPECT_EQ(jsonFixed(std::nan("")), "null");
    EXPECT_EQ(consoleText("ok\x1b[31mred\n"), "ok?[31mred?");
}

TEST(OutputLocation, QuotesAndBlanksAreRemoved)
{
    EXPECT_EQ(cleanOutputLocation("  \"C:\\scans\\out\" \t\n"), "C:\\scans\\out");
    EXPECT_EQ(cleanOutputLocation("a\"b\"c"), "abc");
    EXPECT_EQ(cleanOutputLocation(" \" \" "), "");
    EXPECT_EQ(forwardSlashes("C:\\a\\b"), "C:/a/b");
}

TEST(ScanId, WholeDecimalValues)
{
    struct Case {
        const char* text;
        bool ok;
        uint64_t value;
    };
    const Case cases[] = {
        {"42", true, 42},
        {"007", true, 7},
        {"4294967397", true, 4294967397ull}, // beyond 32 bits: not wrapped
        {"18446744073709551615", true, 18446744073709551615ull},
        {"18446744073709551616", false, 0},
        {"99999999999999999999", false, 0},
        {"-7", false, 0},
        {" 7", false, 0},
        {"", false, 0},
    };
    for (const Case& c : cases) {
        uint64_t v = 0;
        EXPECT_EQ(scanIdValue(c.text, v), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(v, c.value) << c.text;
    }
}

TEST(Pose, FilterCases)
{
    const std::vector<double> identity{1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7, 0, 0, 0, 1};
    struct Case {
        const char* name;
        std::vector<double> m;
        bool accepted;
    };
    std::vector<Case> cases = {
        {"identity with translation", identity, true},
        {"reflection (det -1)", {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
        {"15 values", std::vector<double>(identity.begin(), identity.end() - 1), false},
        {"all zero", std::vector<double>(16, 0.0), false},
        {"last row not 0 0 0 1", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0.1, 0, 1}, false},
        {"m15 not 1", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2}, false},
        {"det 1.2", {1.2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false},
        {"det 1.05", {1.05, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, true},
        {"NaN element", {std::nan(""), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptPose(c.m), c.accepted) << c.name;
}

TEST(AttachmentNames, ConfinedToTheFolder)
{
    for (const char* ok : {"x.jpg", "sub/dir/x.jpg", "./x.jpg", "a..b.txt"})
        EXPECT_TRUE(isConfinedRelativePath(ok)) << ok;
    for (const char* bad : {"", "../escape", "sub/../../x", "/etc/passwd", "sub/..", "sub/", ".", "C:/x", "c:x"})
        EXPECT_FALSE(isConfinedRelativePath(bad)) << bad;
}

// ---------------------------------------------------------------------------------------------

struct ScanResult {
    std::vector<std::pair<int, std::string>> options;
    std::string err;
};

ScanResult scanAll(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    std::ostringstream err;
    OptionScanner scanner(static_cast<int>(argv.size()), argv.data(), "hlae:t:g:dc:w:s:r:p", err);
    ScanResult r;
    for (int c = scanner.next(); c != -1; c = scanner.next())
        r.options.emplace_back(c, scanner.argument());
    r.err = err.str();
    return r;
}

TEST(OptionScanner, BsdSemantics)
{
    using V = std::vector<std::pair<int, std::string>>;
    EXPECT_EQ(scanAll({"prog", "-lp"}).options, (V{{'l', ""}, {'p', ""}}));
    EXPECT_EQ(scanAll({"prog", "-e12", "-e", "-p"}).options, (V{{'e', "12"}, {'e', "-p"}}));
    EXPECT_EQ(scanAll({"prog", "-e", ""}).options, (V{{'e', ""}}));
    // No reordering: scanning stops at the first plain argument, at "-", and after "--".
    EXPECT_EQ(scanAll({"prog", "-l", "plain", "-d"}).options, (V{{'l', ""}}));
    EXPECT_EQ(scanAll({"prog", "-l", "-", "-d"}).options, (V{{'l', ""}}));
    EXPECT_EQ(scanAll({"prog", "-l", "--", "-d"}).options, (V{{'l', ""}}));
    EXPECT_EQ(scanAll({"prog", "--long", "-d"}).options, V{});
    EXPECT_EQ(scanAll({"prog", "-ls", "code", "-d"}).options, (V{{'l', ""}, {'s', "code"}, {'d', ""}}));

    const ScanResult illegal = scanAll({"prog", "-xl", "-:"});
    EXPECT_EQ(illegal.options, (V{{'?', ""}, {'l', ""}, {'?', ""}}));
    EXPECT_EQ(illegal.err, "prog: illegal option -- x\nprog: illegal option -- :\n");

    const ScanResult missing = scanAll({"prog", "-l", "-e"});
    EXPECT_EQ(missing.options, (V{{'l', ""}, {'?', ""}}));
    EXPECT_EQ(missing.err, "prog: option requires an argument -- e\n");
}

TEST(ApplyOptions, OrderDecides)
{
    auto apply = [](std::vector<std::string> args, RunSettings& s, std::string& out) {
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        std::ostringstream o, e;
        const int code = applyOptions(static_cast<int>(argv.size()), argv.data(), s, o, e);
        out = o.str();
        return code;
    };
    RunSettings s;
    std::string out;
    EXPECT_EQ(apply({"p", "-c", "x", "-h"}, s, out), 250);
    EXPECT_EQ(out, "");
    s = {};
    EXPECT_EQ(apply({"p", "-h", "-c", "x"}, s, out), 1);
    EXPECT_EQ(out, "\nSYNOPSIS\n  KyxHDownloaderCLI MODE [OPTION]\n  -h\n\t display this help (is it helpful? Should "
                   "it? :-P)\n\n");
    s = {};
    EXPECT_EQ(apply({"p", "-e", "5", "-l", "-c", "w", "-w", " \"out dir\" ", "-s", "abc"}, s, out), -1);
    EXPECT_EQ(s.mode, CliMode::List);
    EXPECT_EQ(s.scanArgument, "5");
    EXPECT_EQ(s.connection, ConnectionType::Wifi);
    EXPECT_EQ(s.outputLocation, "out dir");
    EXPECT_EQ(s.accessCode, "abc");
    s = {};
    EXPECT_EQ(apply({"p", "-g", "u-1", "-c", "u"}, s, out), -1);
    EXPECT_EQ(s.mode, CliMode::TagsOfSetup);
    EXPECT_EQ(s.connection, ConnectionType::Usb);
}

// ---------------------------------------------------------------------------------------------

TEST(Config, ParsesKeysAndRejectsBadLines)
{
    DownloaderConfig c;
    std::string error;
    const std::string hash(64, 'a');
    ASSERT_TRUE(parseConfigText("# comment\n\nusb_address = 10.0.0.1\nwifi_address=192.168.4.1\n"
                                "root_ca_file = ca.pem\nclient_key_file=/abs/key.pem\n"
                                "access_code_sha256 = " + hash + "\nhttp_port = 8080\ngrpc_port=9091\n"
                                "call_timeout_ms = 1500\n",
                                "/etc/kyx", c, error))
        << error;
    EXPECT_EQ(c.usbAddress, "10.0.0.1");
    EXPECT_EQ(c.wifiAddress, "192.168.4.1");
    EXPECT_EQ(c.rootCaFile, std::filesystem::path("/etc/kyx/ca.pem"));
    EXPECT_EQ(c.clientKeyFile, std::filesystem::path("/abs/key.pem"));
    EXPECT_TRUE(c.hasAccessCodeHash);
    EXPECT_EQ(c.httpPort, 8080);
    EXPECT_EQ(c.grpcPort, 9091);
    EXPECT_EQ(c.callTimeoutMs, 1500);

    for (const char* bad : {"usb_address = 10.0.0", "http_port = 0", "http_port = 70000", "grpc_port = x",
                            "access_code_sha256 = 1234", "colour = red", "just text", "idle_timeout_ms = -5"}) {
        DownloaderConfig d;
        EXPECT_FALSE(parseConfigText(bad, "/", d, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << error;
    }
}

TEST(Config, AccessCodeGate)
{
    const std::string code = "0123456789abcdef0123456789abcdef01234567";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(code.data()), code.size(), digest);
    DownloaderConfig c;
    EXPECT_FALSE(accessCodeMatches(c, code)) << "no configured code never matches";
    std::copy(digest, digest + 32, c.accessCodeHash.begin());
    c.hasAccessCodeHash = true;
    EXPECT_TRUE(accessCodeMatches(c, code));
    EXPECT_FALSE(accessCodeMatches(c, code.substr(0, 39)));
    EXPECT_FALSE(accessCodeMatches(c, code + "8"));
    std::string other = code;
    other[39] = '8';
    EXPECT_FALSE(accessCodeMatches(c, other));
    EXPECT_FALSE(accessCodeMatches(c, ""));
}

// ---------------------------------------------------------------------------------------------

TEST(Certificates, AuthorityFromSubject)
{
    const auto& pki = KyxTest::testPki();
    EXPECT_EQ(authorityFromCertificate(pki.server.certPem), "kyx-test-device");
    EXPECT_EQ(authorityFromCertificate(pki.serverMultiRdn.certPem), "C=XX, O=Org, CN=kyx-test-device");
    testing::internal::CaptureStderr();
    EXPECT_EQ(authorityFromCertificate("not a certificate"), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Reading certificate chain file failed\n");
}

TEST(Certificates, AKeyIsReadIntoOneBufferThatIsWiped)
{
    namespace fs = std::filesystem;
    // A text that exists nowhere else in this process: made at random, and written to the file
    // in two halves, so that apart from `secret` itself only what the reader keeps holds it
    // whole.
    std::random_device random;
    std::string secret(64, 'x');
    for (char& c : secret)
        c = static_cast<char>('A' + random() % 26);
    const std::string head = "-----BEGIN PRIVATE KEY-----\n" + secret.substr(0, 32);
    const std::string tail = secret.substr(32) + "\n-----END PRIVATE KEY-----\n";
    const fs::path file = fs::temp_directory_path() / ("kyx-key-" + std::to_string(::getpid()) + ".pem");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, head.data(), head.size()), static_cast<ssize_t>(head.size()));
    ASSERT_EQ(::write(fd, tail.data(), tail.size()), static_cast<ssize_t>(tail.size()));
    ::close(fd);
    DownloaderConfig config;
    config.clientKeyFile = file;
    ASSERT_EQ(KyxTest::occurrencesInMemory(::getpid(), secret), 1);
    {
        platform::FileText pem;
        std::string why;
        ASSERT_TRUE(clientCredentialPem(config, PemRole::ClientPrivateKey, pem, why)) << why;
        EXPECT_EQ(pem.view().size(), head.size() + tail.size());
        EXPECT_EQ(KyxTest::occurrencesInMemory(::getpid(), secret), 2) << "a copy beside the buffer";
        pem.wipe();
        EXPECT_TRUE(pem.empty());
    }
    EXPECT_EQ(KyxTest::occurrencesInMemory(::getpid(), secret), 1) << "a copy outlived the wipe";
    fs::remove(file);
}

TEST(Certificates, VerificationAgainstRoot)
{
    const auto& pki = KyxTest::testPki();
    std::string why;
    EXPECT_TRUE(verifyDeviceCertificate(pki.server.certPem, pki.deviceCa.certPem, why)) << why;
    EXPECT_FALSE(verifyDeviceCertificate(pki.serverRogue.certPem, pki.deviceCa.certPem, why));
    EXPECT_FALSE(why.empty());
    // A client certificate is not a server certificate, even from a trusted chain.
    EXPECT_FALSE(verifyDeviceCertificate(pki.clientLeaf.certPem + pki.clientIntermediate.certPem,
                                         pki.clientCa.certPem, why));
    EXPECT_FALSE(verifyDeviceCertificate(pki.server.certPem, "", why));
    EXPECT_EQ(certificateDer(pki.server.certPem), certificateDer("junk\n" + pki.server.certPem));
    EXPECT_NE(certificateDer(pki.server.certPem), certificateDer(pki.serverOther.certPem));
}

// ---------------------------------------------------------------------------------------------

TEST(ResponseFile, FolderRulesAndAtomicWrite)
{
    namespace fs = std::filesystem;
    const fs::path base = fs::temp_directory_path() / ("kyx-unit-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    fs::path folder;
    std::string error;

    ASSERT_TRUE(responseFolder((base / "new/deeper").string(), folder, error)) << error;
    EXPECT_EQ(folder, base / "new/deeper");
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_TRUE(responseFolder(base.string(), folder, error));
    EXPECT_EQ(folder, base);
    std::ofstream(base / "scan.bin") << "x";
    ASSERT_TRUE(responseFolder((base / "scan.bin").string(), folder, error));
    EXPECT_EQ(folder, base);
    // A folder below a file cannot be created.
    EXPECT_FALSE(responseFolder((base / "scan.bin/sub").string(), folder, error));
    EXPECT_FALSE(error.empty());

    const fs::path file = base / kResponseFileName;
    ASSERT_EQ(writeResponseFile(file, {"\"a\": 1,", "\"b\": 2"}), ResponseWrite::Written);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "{\n\"a\": 1,\n\"b\": 2\n}\n");
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(base))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"new", "scan.bin", kResponseFileName})) << "no temporary file left behind";

    // A link planted where a temporary could be expected is neither followed nor truncated.
    std::ofstream(base / "victim") << "victim";
    fs::create_symlink(base / "victim", base / ("." + std::string(kResponseFileName) + "." + std::to_string(::getpid())
                                                + ".tmp"));
    ASSERT_EQ(writeResponseFile(file, {"\"c\": 3"}), ResponseWrite::Written);
    std::ifstream victim(base / "victim");
    std::stringstream victimText;
    victimText << victim.rdbuf();
    EXPECT_EQ(victimText.str(), "victim");

    // A folder of the response file's name: the file cannot be put in place, and the
    // temporary is gone.
    const fs::path blocked = base / "new" / kResponseFileName;
    fs::create_directories(blocked);
    EXPECT_EQ(writeResponseFile(blocked, {"\"d\": 4"}), ResponseWrite::NotWritten);
    EXPECT_EQ(std::distance(fs::directory_iterator(base / "new"), fs::directory_iterator()), 2);
    fs::remove_all(base);
}
