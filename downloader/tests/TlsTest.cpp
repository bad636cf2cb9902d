// The TLS cases: every way the device or the client can fail to prove itself is refused.

#include "CliFixture.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include <functional>

using namespace KyxTest;
using testing::HasSubstr;
using testing::StartsWith;

namespace {

const char* const kEmptyInfo = "{\n  \"device_name\": \"\",\n  \"api_version\": \"\",\n  \"serial_number\": \"\",\n"
                               "  \"firmware_version\": \"\",\n  \"battery_level\": 0.000000,\n"
                               "  \"free_disk_space_percentage\": 0.000000\n}\n";

} // namespace

TEST_F(CliTest, TlsFailuresAreRefused)
{
    const TestPki& pki = testPki();
    struct Case {
        const char* name;
        std::function<void(FakeDeviceOptions&)> device;
        bool clientIdentity;
        std::string statusPrefix; // first line on standard output
        bool reachesHandler;      // the device's handler ran (the handshake succeeded)
    };
    const std::vector<Case> cases = {
        {"device certificate from another authority in the handshake",
         [&](FakeDeviceOptions& o) {
             o.serverKeyPem = pki.serverRogue.keyPem;
             o.serverCertPem = pki.serverRogue.certPem;
         },
         true, "14: ", false},
        {"changed device certificate (same authority and name)",
         [&](FakeDeviceOptions& o) {
             o.serverKeyPem = pki.serverOther.keyPem;
             o.serverCertPem = pki.serverOther.certPem;
         },
         // Refused in the handshake: the device never sees a request.
         true, "14: ", false},
        {"multi-entry subject gives a name the certificate does not carry",
         [&](FakeDeviceOptions& o) {
             o.serverKeyPem = pki.serverMultiRdn.keyPem;
             o.serverCertPem = pki.serverMultiRdn.certPem;
             o.httpBody = pki.serverMultiRdn.certPem;
         },
         true, "14: ", false},
        {"device does not trust the client authority",
         [&](FakeDeviceOptions& o) { o.clientCaPem = pki.rogueCa.certPem; }, true, "14: ", false},
        {"no client certificate", [](FakeDeviceOptions&) {}, false, "14: ", false},
    };
    for (const Case& c : cases) {
        FakeDeviceOptions o = deviceOptions();
        c.device(o);
        device.reset();
        startDevice(o);
        fillStandardModel(device->model());
        writeConfig({}, c.clientIdentity);
        CliRun r = runWithCode({"-d"});
        EXPECT_EQ(r.exitCode, 0) << c.name << r.err;
        EXPECT_THAT(r.out, StartsWith(c.statusPrefix)) << c.name;
        EXPECT_EQ(responseText(), kEmptyInfo) << c.name;
        EXPECT_EQ(!device->requests().empty(), c.reachesHandler) << c.name;

        // The connection check only asks for the channel state of a fresh channel.
        r = runWithCode({"-p"});
        EXPECT_EQ(r.exitCode, 0) << c.name;
        EXPECT_EQ(responseText(), "{\n\"result\": \"Success\"\n}\n") << c.name;
    }
}

TEST_F(CliTest, ChangedCertificateFailsEveryKindOfCall)
{
    const TestPki& pki = testPki();
    FakeDeviceOptions o = deviceOptions();
    o.serverKeyPem = pki.serverOther.keyPem;
    o.serverCertPem = pki.serverOther.certPem;
    startDevice(o);
    fillStandardModel(device->model());
    writeConfig();

    const std::string refusal = "The device presented a certificate other than the one it published";
    CliRun r = runWithCode({"-l"});
    EXPECT_THAT(r.err, testing::AllOf(StartsWith("14: "), HasSubstr(refusal)));
    EXPECT_EQ(responseText(), "{\n\"scans\":[\n]\n}\n");

    const std::string target = (dir / "scan.bin").string();
    r = runWithCode({"-e", "11", "-w", target});
    EXPECT_THAT(responseText(), HasSubstr(refusal));
    EXPECT_THAT(responseText(), HasSubstr("\",\n  \"file_name\": \"" + target + "\",\n"));
    EXPECT_FALSE(std::filesystem::exists(target)) << "nothing from an unproven peer is written";

    r = runWithCode({"-r", "11"});
    EXPECT_THAT(r.out, testing::AllOf(StartsWith("Failed to delete scan 11: "), HasSubstr(refusal)));
    EXPECT_EQ(responseText(), "{\n\"result\": \"Failure\",\n\"scan_id\": \"11\"\n}\n");

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"-d"}, {"-t", "11", "-w", "att"}})
        EXPECT_EQ(runWithCode(args).exitCode, 0) << args[0];
    // The handshake refused the peer: not one request reached it, so the scan is still there.
    EXPECT_TRUE(device->requests().empty()) << "first request: " << device->methodsCalled().front();
    EXPECT_EQ(device->model().items.size(), 2u);
}

TEST_F(CliTest, RealPortsWhenPermitted)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "binding ports 80 and 8091 needs root";
    FakeDeviceOptions o = deviceOptions();
    o.httpPort = 80;
    o.grpcPort = 8091;
    device = std::make_unique<FakeDevice>(o);
    if (!device->started() || device->httpPort() != 80 || device->grpcPort() != 8091)
        GTEST_SKIP() << "ports 80 or 8091 are in use on 127.0.0.2";
    fillStandardModel(device->model());
    std::unique_ptr<FakeDevice> keep = std::move(device); // no port overrides in the configuration
    writeConfig();
    device = std::move(keep);
    const CliRun r = runWithCode({"-d"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_THAT(responseText(), HasSubstr("\"device_name\": \"KYX-H1\""));
}
