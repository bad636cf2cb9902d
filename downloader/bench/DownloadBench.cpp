// Throughput and memory of the real binary against the fake device over loopback mutual TLS.
//
//   KyxHDownloaderBench --benchmark_filter=Download
//
// Download1GiB streams a generated 1 GiB scan in messages just under the 32 MiB channel
// limit and reports MB/s and the downloader's peak resident set; the resident set should stay
// near a few messages, not the file. List10k lists 10,000 setups and items.

#include "CliProcess.h"
#include "FakeDevice.h"
#include "TestConfig.h"
#include "TestPki.h"

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using namespace KyxTest;
namespace fs = std::filesystem;

namespace {

struct BenchDevice {
    fs::path dir;
    std::unique_ptr<FakeDevice> device;
    std::string config;

    BenchDevice()
    {
        std::string templ = (fs::temp_directory_path() / "kyx-bench-XXXXXX").string();
        if (::mkdtemp(templ.data()))
            dir = templ;
        const TestPki& pki = testPki();
        FakeDeviceOptions o;
        o.serverKeyPem = pki.server.keyPem;
        o.serverCertPem = pki.server.certPem;
        o.clientCaPem = pki.clientCa.certPem;
        o.httpBody = pki.server.certPem;
        device = std::make_unique<FakeDevice>(o);
        config = writeTestConfig(dir, device->httpPort(), device->grpcPort(), {"idle_timeout_ms = 60000"});
    }
    ~BenchDevice()
    {
        device.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    CliRun run(const std::vector<std::string>& modeArgs)
    {
        std::vector<std::string> args = {"-s", kAccessCode, "-c", "u"};
        args.insert(args.end(), modeArgs.begin(), modeArgs.end());
        return runCli(args, {{"PATH", "/usr/bin:/bin"}, {"TZ", "UTC"}, {"KYX_DOWNLOADER_CONFIG", config}},
                      dir.string(), std::chrono::minutes(10));
    }
    std::string response(const fs::path& folder) const
    {
        std::ifstream in(folder / "KyxHDownloaderCLI_response.json");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

void Download1GiB(benchmark::State& state)
{
    BenchDevice bench;
    if (!bench.device->started()) {
        state.SkipWithError("fake device did not start");
        return;
    }
    const uint64_t size = 1ull << 30;
    FakeModel& m = bench.device->model();
    m.scans["1"].generatedSize = size;
    m.scanMessageBytes = 32u * 1024 * 1024 - 1024; // the whole message must fit the 32 MiB limit
    api::kyx::Setup setup;
    setup.set_id(1);
    m.setups = {setup};
    const fs::path target = bench.dir / "scan.bin";
    for (auto _ : state) {
        const CliRun r = bench.run({"-e", "1", "-w", target.string()});
        state.SetIterationTime(r.seconds);
        if (r.exitCode != 0 || bench.response(bench.dir).find("\"result\": \"Success\"") == std::string::npos
            || fs::file_size(target) != size) {
            state.SkipWithError(("download failed: " + r.err).c_str());
            break;
        }
        state.counters["MB_per_s"] = static_cast<double>(size) / (1024.0 * 1024.0) / r.seconds;
        state.counters["peak_rss_MiB"] = static_cast<double>(r.maxRssKiB) / 1024.0;
        fs::remove(target);
    }
}
BENCHMARK(Download1GiB)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void List10k(benchmark::State& state)
{
    BenchDevice bench;
    if (!bench.device->started()) {
        state.SkipWithError("fake device did not start");
        return;
    }
    FakeModel& m = bench.device->model();
    api::kyx::Job job;
    job.set_uuid("job-bench");
    job.set_name("Bench job");
    for (int i = 0; i < 10000; ++i) {
        char uuid[33];
        std::snprintf(uuid, sizeof uuid, "%032x", i + 1);
        api::kyx::Setup s;
        s.set_id(static_cast<uint64_t>(i + 1));
        s.set_uuid(uuid);
        s.set_name("Scan " + std::to_string(i + 1));
        s.set_scan_file_size(1000000);
        m.setups.push_back(s);
        job.add_setup_uuids(uuid);
        api::kyx::scanlibrary::ItemInfo item;
        item.set_id(static_cast<uint64_t>(i + 1));
        auto& p = *item.mutable_metadata()->mutable_properties();
        p["item/uuid"] = uuid;
        p["scan/time-started"] = "2024-05-01 10:00:00";
        p["scan/time-finished"] = "2024-05-01 10:05:00";
        p["item/time-created"] = "2024-05-01 10:06:40";
        m.items.push_back(item);
    }
    m.jobs = {job};
    for (auto _ : state) {
        const CliRun r = bench.run({"-l"});
        state.SetIterationTime(r.seconds);
        if (r.exitCode != 0) {
            state.SkipWithError(("listing failed: " + r.err).c_str());
            break;
        }
        state.counters["peak_rss_MiB"] = static_cast<double>(r.maxRssKiB) / 1024.0;
    }
}
BENCHMARK(List10k)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
