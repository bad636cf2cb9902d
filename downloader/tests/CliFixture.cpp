#include "CliFixture.h"

#include <stdlib.h>

#include <fstream>
#include <thread>
#include <sstream>

namespace KyxTest {

namespace dl = api::kyx;
namespace sl = api::kyx::scanlibrary;

std::string readText(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeText(const std::filesystem::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

api::kyx::Tag attachmentTag(FakeModel& m, uint64_t id, const std::string& uuid, const std::string& file,
                            const std::string& payload)
{
    api::kyx::Tag t;
    t.set_id(id);
    t.set_uuid(uuid);
    t.mutable_blob_header()->set_filename(file);
    t.mutable_blob_header()->set_size(payload.size());
    m.blobs[uuid] = payload;
    return t;
}

std::set<std::string> entries(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

std::string temporaryIn(const std::filesystem::path& folder)
{
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        const std::string n = e.path().filename().string();
        if (n.size() > 5 && n[0] == '.' && n.compare(n.size() - 5, 5, ".part") == 0)
            return n;
    }
    return {};
}

bool waitFor(const std::function<bool()>& pred)
{
    for (int i = 0; i < 2000; ++i) {
        if (pred())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

namespace {

sl::ItemInfo item(uint64_t id, const std::string& uuid, const std::string& started, const std::string& finished,
                  const std::string& created)
{
    sl::ItemInfo i;
    i.set_id(id);
    i.set_path("/scan-data/scans/" + std::to_string(id));
    auto& p = *i.mutable_metadata()->mutable_properties();
    p["item/uuid"] = uuid;
    p["scan/time-started"] = started;
    p["scan/time-finished"] = finished;
    p["item/time-created"] = created;
    return i;
}

} // namespace

void fillStandardModel(FakeModel& m)
{
    m.manufacture.set_device_name("KYX-H1");
    m.manufacture.set_serial_number("SN123");
    m.manufacture.set_article_number("ART-9");
    m.swVersions = {{"firmware", "3.2.1"}, {"bootloader", "1.0"}};

    dl::Job j1;
    j1.set_uuid("job-1");
    j1.set_name("Job One");
    j1.add_setup_uuids(kS1Raw);
    j1.add_setup_uuids(kS2);
    dl::Job j2;
    j2.set_uuid("job-2");
    j2.set_name("Empty job");
    m.jobs = {j1, j2};

    dl::Setup s1;
    s1.set_id(11);
    s1.set_uuid(kS1Raw);
    s1.set_name("Scan 11");
    s1.set_thumbnail_uuid("thumb-11");
    s1.set_scan_file_size(2500);
    for (double v : {1.0, 0.0, 0.0, 5.0, 0.0, 1.0, 0.0, 6.0, 0.0, 0.0, 1.0, 7.0, 0.0, 0.0, 0.0, 1.0})
        s1.mutable_pose()->mutable_world_to_point_on_trajectory()->add_elements(v);
    dl::Setup s2;
    s2.set_id(12);
    s2.set_uuid(kS2);
    s2.set_name("Scan 12");
    m.setups = {s1, s2};

    m.items = {item(11, kS1, "2024-05-01 10:00:00", "2024-05-01 10:05:00", "2024-05-01 10:06:40"),
               item(12, "a0b1c2d3e4f5061728394a5b6c7d8e9f", "2024-01-15 08:00:00", "2024-01-15 08:30:00",
                    "2024-01-15 09:00:00")};

    std::string scan(2500, '\0');
    for (size_t i = 0; i < scan.size(); ++i)
        scan[i] = static_cast<char>(i * 7 + 3);
    m.scans["11"].bytes = scan;
    m.scanMessageBytes = 1000;

    dl::Tag t1;
    t1.set_id(101);
    t1.set_uuid("11112222333344445555666677778888");
    t1.set_version(1);
    t1.set_name("Door");
    t1.set_description("Front door");
    t1.mutable_position()->mutable_scan_trajectory_point()->mutable_timestamp()->set_seconds(12);
    t1.mutable_position()->mutable_scan_trajectory_point()->mutable_timestamp()->set_nanos(500);
    t1.mutable_position()->mutable_coordinates()->set_x(1.5);
    t1.mutable_position()->mutable_coordinates()->set_y(-2.25);
    t1.set_thumbnail_uuid("th-t1");
    t1.mutable_blob_header()->set_version(2);
    t1.mutable_blob_header()->set_size(5);
    t1.mutable_blob_header()->set_filename("photo.jpg");
    t1.mutable_blob_header()->set_mime_type("image/jpeg");
    t1.mutable_created()->set_seconds(1714558100);
    m.tagsBySetup[kS1] = {t1};
    m.blobs["11112222333344445555666677778888"] = "JPEG!";

    dl::Tag t2;
    t2.set_id(102);
    t2.set_uuid("99990000-1111-2222-3333-444455556666");
    t2.set_name("Note");
    t2.mutable_blob_header()->set_version(1);
    t2.mutable_blob_header()->set_size(3000);
    t2.mutable_blob_header()->set_filename("sub\\dir\\x.txt");
    t2.mutable_blob_header()->set_mime_type("text/plain");
    t2.mutable_created()->set_seconds(1714558200);
    dl::Tag t3;
    t3.set_id(103);
    t3.set_uuid("aaaabbbb-cccc-dddd-eeee-ffff00001111");
    t3.set_name("Marker");
    m.tagsByJob["job-1"] = {t2, t3};
    m.blobs["99990000-1111-2222-3333-444455556666"] = std::string(3000, 'n');
    m.blobMessageBytes = 1000;
}

void CliTest::SetUp()
{
    std::string templ = (std::filesystem::temp_directory_path() / "kyx-cli-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
}

void CliTest::TearDown()
{
    device.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

FakeDeviceOptions CliTest::deviceOptions(const std::string& address) const
{
    const TestPki& pki = testPki();
    FakeDeviceOptions o;
    o.address = address;
    o.serverKeyPem = pki.server.keyPem;
    o.serverCertPem = pki.server.certPem;
    o.clientCaPem = pki.clientCa.certPem;
    o.httpBody = pki.server.certPem;
    return o;
}

void CliTest::startDevice(const FakeDeviceOptions& options)
{
    device = std::make_unique<FakeDevice>(options);
    ASSERT_TRUE(device->started()) << "fake device did not start on " << options.address;
}

void CliTest::startStandardDevice(const std::string& address)
{
    startDevice(deviceOptions(address));
    fillStandardModel(device->model());
}

std::string CliTest::writeConfig(const std::vector<std::string>& extra, bool withClientIdentity)
{
    configPath = writeTestConfig(dir, device ? device->httpPort() : 0, device ? device->grpcPort() : 0, extra,
                                 withClientIdentity);
    return configPath;
}

CliRun CliTest::run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
{
    if (configPath.empty())
        writeConfig();
    std::map<std::string, std::string> childEnv = {{"PATH", "/usr/bin:/bin"},
                                                   {"HOME", dir.string()},
                                                   {"TZ", "UTC"},
                                                   {"KYX_DOWNLOADER_CONFIG", configPath}};
    for (const auto& [k, v] : env)
        childEnv[k] = v;
    return runCli(args, childEnv, dir.string(), std::chrono::seconds(40), childFileSizeLimit, &childPid);
}

CliRun CliTest::runWithCode(const std::vector<std::string>& args, const std::map<std::string, std::string>& env)
{
    std::vector<std::string> all = {"-s", kAccessCode, "-c", "u"};
    all.insert(all.end(), args.begin(), args.end());
    return run(all, env);
}

std::string CliTest::resultObject() const
{
    return "{\n  \"output_file\":  \"" + (dir / "KyxHDownloaderCLI_response.json").string()
           + "\",\n  \"tool_version\": \"1.8\"\n}\n";
}

} // namespace KyxTest
