#include "DeviceClient.h"

#include "Cli.h"
#include "DeviceChannel.h"
#include "Platform.h"
#include "TextTools.h"

#include "kyx/about.grpc.pb.h"
#include "kyx/data_library.grpc.pb.h"
#include "kyx/power.grpc.pb.h"
#include "kyx/scan_library.grpc.pb.h"
#include "kyx/storage.grpc.pb.h"

#include <grpcpp/grpcpp.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <iostream>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace Kyx {
namespace {

using Clock = std::chrono::steady_clock;
namespace dl = api::kyx;
namespace sl = api::kyx::scanlibrary;

const char* const kScansFolder = "/scan-data/scans";

// Cancels a call when no message has come from the device for the idle time, so that a device
// that stops sending cannot hold the run forever, and (when an overall limit is given) when
// the call has run longer than that, so that a device that trickles cannot either. Only
// messages count: whatever else keeps the connection busy (keep-alive pings, window updates,
// padding) does not make a stalled stream busy.
class IdleWatchdog {
public:
    enum class Fired { No, Idle, Overall };

    IdleWatchdog(grpc::ClientContext& context, std::chrono::milliseconds idle,
                 std::optional<std::chrono::milliseconds> overall = std::nullopt)
        : m_context(context), m_idle(idle), m_last(Clock::now())
    {
        if (overall)
            m_end = m_last + *overall;
        m_thread = std::thread([this] { run(); });
    }
    ~IdleWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_cv.notify_all();
        m_thread.join();
    }
    // A message has arrived.
    void kick()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_last = Clock::now();
    }
    Fired fired() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_fired;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            const Clock::time_point now = Clock::now();
            const Fired due = m_end && now >= *m_end ? Fired::Overall : now >= m_last + m_idle ? Fired::Idle : Fired::No;
            if (due != Fired::No) {
                m_fired = due;
                m_context.TryCancel();
                return;
            }
            Clock::time_point wake = m_last + m_idle;
            if (m_end)
                wake = std::min(wake, *m_end);
            m_cv.wait_until(lock, wake);
        }
    }

    grpc::ClientContext& m_context;
    std::chrono::milliseconds m_idle;
    Clock::time_point m_last;
    std::optional<Clock::time_point> m_end;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_stop = false;
    Fired m_fired = Fired::No;
    std::thread m_thread;
};

// Stops a stream that the operation no longer needs: cancels the call, drops whatever is still
// on its way and takes the final status.
template <class Msg>
void abandonStream(grpc::ClientContext& context, grpc::ClientReaderInterface<Msg>& reader)
{
    context.TryCancel();
    Msg rest;
    while (reader.Read(&rest)) {
    }
    reader.Finish();
}

std::string statusLine(const grpc::Status& status)
{
    return std::to_string(static_cast<int>(status.error_code())) + ": " + consoleText(status.error_message());
}

std::string propertyOrEmpty(const sl::ItemInfo& item, const std::string& key)
{
    const auto& props = item.metadata().properties();
    const auto it = props.find(key);
    return it == props.end() ? std::string() : it->second;
}

} // namespace

struct DeviceClient::Impl {
    DownloaderConfig config;
    std::shared_ptr<grpc::Channel> channel;
    std::string deviceCertDer;
    std::set<std::string> takenAttachmentNames; // relative names written by this run's tag listing

    // Every device call of the run ends by this time: a device with a thousand silent jobs or
    // attachments cannot hold the caller a thousand call times.
    Clock::time_point runEnd = Clock::now();

    std::chrono::milliseconds remaining() const
    {
        return std::max(std::chrono::milliseconds(0),
                        std::chrono::duration_cast<std::chrono::milliseconds>(runEnd - Clock::now()));
    }
    bool timeLeft() const { return Clock::now() < runEnd; }
    // The stderr line for what the run's time limit left out.
    void leftOut(const std::string& what) const
    {
        std::cerr << "Run time limit of " << config.downloadTimeoutMs << " ms reached, left out: " << what << "\n";
    }
    std::chrono::system_clock::time_point callDeadline() const
    {
        return std::chrono::system_clock::now()
               + std::min(std::chrono::milliseconds(config.callTimeoutMs), remaining());
    }
    std::chrono::milliseconds idleTimeout() const { return std::chrono::milliseconds(config.idleTimeoutMs); }

    grpc::Status pinFailure() const
    {
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED,
                            "The device presented a certificate other than the one it published");
    }

    std::string watchdogText(IdleWatchdog::Fired fired) const
    {
        return fired == IdleWatchdog::Fired::Overall
                   ? "The download took longer than " + std::to_string(config.downloadTimeoutMs) + " ms"
                   : "No data from the device within " + std::to_string(config.idleTimeoutMs) + " ms";
    }
    grpc::Status watchdogFailure(IdleWatchdog::Fired fired) const
    {
        return grpc::Status(grpc::StatusCode::DEADLINE_EXCEEDED, watchdogText(fired));
    }

    // A unary call with a deadline; an answer from a peer other than the published device fails.
    template <class Call>
    grpc::Status unary(Call call)
    {
        grpc::ClientContext context;
        context.set_deadline(callDeadline());
        grpc::Status status = call(&context);
        if (status.ok() && !peerPresentsCertificate(context, deviceCertDer))
            status = pinFailure();
        return status;
    }

    // A list stream: the first message is the answer; later ones are read and dropped so
    // that the final status can be taken.
    template <class Msg, class Open>
    grpc::Status firstMessage(Open open, Msg& first, bool& have)
    {
        grpc::ClientContext context;
        context.set_deadline(callDeadline());
        IdleWatchdog watchdog(context, idleTimeout());
        auto reader = open(&context);
        have = reader->Read(&first);
        watchdog.kick();
        Msg rest;
        while (reader->Read(&rest))
            watchdog.kick();
        grpc::Status status = reader->Finish();
        if (watchdog.fired() != IdleWatchdog::Fired::No)
            status = watchdogFailure(watchdog.fired());
        if ((have || status.ok()) && !peerPresentsCertificate(context, deviceCertDer)) {
            have = false;
            first.Clear();
            status = pinFailure();
        }
        if (!have)
            first.Clear();
        return status;
    }

    void appendTagRecords(const dl::ListTagsResponse& response, const std::string& source, const std::string& folder,
                          std::vector<TagRecord>& out, DeviceClient& client);
};

DeviceClient::DeviceClient(ConnectionType type, const DownloaderConfig& config) : d(std::make_unique<Impl>())
{
    d->config = config;
    d->runEnd = Clock::now() + std::chrono::milliseconds(config.downloadTimeoutMs);
    std::string address = "unknown";
    if (type == ConnectionType::Usb)
        address = config.usbAddress;
    else if (type == ConnectionType::Wifi)
        address = config.wifiAddress;
    if (address == "unknown") {
        std::cout << "No valid connection type specified\n";
        return;
    }
    if (address.empty()) {
        std::cerr << "No device address is configured for this connection type.\n";
        std::cout << "Failed to create a channel\n";
        return;
    }
    d->channel = createSecureChannel(address, config, d->deviceCertDer);
    if (!d->channel)
        std::cout << "Failed to create a channel\n";
}

DeviceClient::~DeviceClient() = default;

bool DeviceClient::hasChannel() const
{
    return d->channel != nullptr;
}

std::string DeviceClient::channelStateText()
{
    switch (d->channel->GetState(true)) {
    case GRPC_CHANNEL_IDLE: return "Success";
    case GRPC_CHANNEL_CONNECTING: return "Channel is connecting.";
    case GRPC_CHANNEL_READY: return "Success";
    case GRPC_CHANNEL_TRANSIENT_FAILURE: return "Channel has seen a failure but expects to recover";
    case GRPC_CHANNEL_SHUTDOWN: return "Channel has seen a failure and cannot recover";
    }
    return "UNKNWON";
}

DeviceInfo DeviceClient::deviceInfo()
{
    DeviceInfo info;
    auto about = dl::About::NewStub(d->channel);
    auto power = dl::Power::NewStub(d->channel);
    auto storage = dl::Storage::NewStub(d->channel);
    const google::protobuf::Empty empty;

    // The questions are asked in this order; the first one that fails ends the query.
    grpc::Status s;
    auto ask = [&](auto call) {
        s = d->unary(call);
        return s.ok();
    };
    dl::APIVersionResponse api;
    dl::ManufactureInfoResponse manufacture;
    dl::SoftwareInfoResponse software;
    dl::PowerStatusResponse powerStatus;
    dl::DiskStatusResponse disk;
    if (!ask([&](grpc::ClientContext* c) { return about->GetAPIVersion(c, empty, &api); })
        || !ask([&](grpc::ClientContext* c) { return about->GetManufactureInfo(c, empty, &manufacture); })
        || !ask([&](grpc::ClientContext* c) { return about->GetSoftwareInfo(c, empty, &software); })
        || !ask([&](grpc::ClientContext* c) { return power->GetPowerStatus(c, empty, &powerStatus); })
        || !ask([&](grpc::ClientContext* c) { return storage->GetDiskStatus(c, empty, &disk); })) {
        std::cout << statusLine(s) << "\n";
        return DeviceInfo{};
    }

    info.apiVersion = api.version();
    info.serialNumber = manufacture.serial_number();
    info.deviceName = manufacture.device_name();
    const auto fw = software.sw_versions().find("firmware");
    info.firmwareVersion = fw == software.sw_versions().end() ? std::string() : fw->second;
    info.batteryLevel = powerStatus.battery_level_in_percent();
    info.freeDiskSpace = disk.free_disk_space_percent();
    return info;
}

std::vector<ScanRecord> DeviceClient::listScans()
{
    std::vector<ScanRecord> scans;
    auto library = dl::DataLibrary::NewStub(d->channel);

    dl::ListJobsRequest jobsRequest;
    jobsRequest.set_all(true);
    dl::ListJobsResponse jobs;
    bool have = false;
    grpc::Status s = d->firstMessage(
        [&](grpc::ClientContext* c) { return library->ListJobs(c, jobsRequest); }, jobs, have);
    if (!s.ok()) {
        std::cerr << statusLine(s) << "\n";
        return scans;
    }

    dl::ListSetupsRequest setupsRequest;
    setupsRequest.set_all(true);
    dl::ListSetupsResponse allSetups;
    s = d->firstMessage([&](grpc::ClientContext* c) { return library->ListSetups(c, setupsRequest); }, allSetups,
                        have);
    std::unordered_map<std::string, dl::Setup> prefetched;
    if (!s.ok()) {
        std::cerr << "Failed to list all setups: " << consoleText(s.error_message()) << "\n";
    } else {
        for (const dl::Setup& setup : allSetups.setups()) {
            auto it = prefetched.find(setup.uuid());
            if (it == prefetched.end())
                prefetched.emplace(setup.uuid(), setup);
            else
                it->second.MergeFrom(setup);
        }
    }

    for (const dl::Job& job : jobs.jobs()) {
        if (job.setup_uuids().empty())
            continue;
        std::vector<dl::Setup> taken;
        if (!prefetched.empty()) {
            for (const std::string& uuid : job.setup_uuids()) {
                auto it = prefetched.find(uuid);
                if (it == prefetched.end())
                    std::cerr << "Setup UUID " << consoleText(uuid) << " not found in pre-fetched setups.\n";
                else
                    taken.push_back(it->second);
            }
        } else if (!d->timeLeft()) {
            d->leftOut("setups of job " + consoleText(job.uuid()));
            continue;
        } else {
            dl::ListSetupsRequest byJob;
            byJob.set_job_uuid(job.uuid());
            dl::ListSetupsResponse jobSetups;
            s = d->firstMessage([&](grpc::ClientContext* c) { return library->ListSetups(c, byJob); }, jobSetups,
                                have);
            if (!s.ok()) {
                std::cerr << "Failed to list setups for job " << consoleText(job.name()) << ": "
                          << consoleText(s.error_message()) << "\n";
                continue;
            }
            taken.assign(jobSetups.setups().begin(), jobSetups.setups().end());
        }
        for (const dl::Setup& setup : taken) {
            ScanRecord r;
            r.uuid = formatUuid(setup.uuid());
            r.jobName = job.name();
            r.scanName = setup.name();
            r.scanId = std::to_string(setup.id());
            r.thumbnailUuid = setup.thumbnail_uuid();
            r.size = static_cast<int64_t>(setup.scan_file_size());
            scans.push_back(std::move(r));
        }
    }
    if (d->timeLeft())
        fillScanTimes(scans);
    else
        d->leftOut("scan times");
    return scans;
}

void DeviceClient::fillScanTimes(std::vector<ScanRecord>& scans)
{
    struct Times {
        int64_t started = 0, ended = 0, created = 0;
    };
    std::map<std::string, Times> table;
    auto library = sl::ScanLibrary::NewStub(d->channel);
    sl::ListItemsRequest request;
    request.set_selector(kScansFolder);
    sl::ItemList items;
    const grpc::Status s =
        d->unary([&](grpc::ClientContext* c) { return library->ListItems(c, request, &items); });
    if (!s.ok()) {
        std::cerr << "Failed to get times for all scans: " << consoleText(s.error_message()) << "\n";
    } else {
        for (const sl::ItemInfo& item : items.items()) {
            Times t;
            t.started = parseTimeText(propertyOrEmpty(item, "scan/time-started"), TimeBase::Local);
            t.ended = parseTimeText(propertyOrEmpty(item, "scan/time-finished"), TimeBase::Local);
            t.created = parseTimeText(propertyOrEmpty(item, "item/time-created"), TimeBase::Utc);
            table[formatUuid(propertyOrEmpty(item, "item/uuid"))] = t;
        }
    }
    for (ScanRecord& r : scans) {
        const auto it = table.find(r.uuid);
        if (it == table.end()) {
            std::cerr << "Failed to get times for scan with uuid" << consoleText(r.uuid) << "\n";
            continue;
        }
        r.timeStarted = it->second.started;
        r.timeEnded = it->second.ended;
        r.timestamp = it->second.created;
    }
}

std::vector<double> DeviceClient::scanPose(const std::string& scanId)
{
    auto library = dl::DataLibrary::NewStub(d->channel);
    dl::ListSetupsRequest request;
    uint64_t id = 0;
    if (!scanIdValue(scanId, id))
        return {};
    request.set_setup_id(id);
    dl::ListSetupsResponse response;
    bool have = false;
    const grpc::Status s =
        d->firstMessage([&](grpc::ClientContext* c) { return library->ListSetups(c, request); }, response, have);
    if (!s.ok()) {
        std::cerr << "Failed to list setups for scan id " << consoleText(scanId) << ": "
                  << consoleText(s.error_message()) << "\n";
        return {};
    }
    if (response.setups_size() != 1) {
        std::cerr << "Received " << response.setups_size() << "responses instead of one for scan id "
                  << consoleText(scanId) << "\n";
        return {};
    }
    const dl::Setup& setup = response.setups(0);
    if (!setup.has_pose())
        return {};
    const auto& elements = setup.pose().world_to_point_on_trajectory().elements();
    std::vector<double> pose(elements.begin(), elements.end());
    if (!acceptPose(pose))
        pose.clear();
    return pose;
}

DownloadResult DeviceClient::downloadScan(const std::string& scanId, const std::string& target)
{
    DownloadResult result;
    result.pose = scanPose(scanId);

    const Clock::time_point start = Clock::now();
    auto library = sl::ScanLibrary::NewStub(d->channel);
    sl::ReadItemRequest request;
    request.set_path(std::string(kScansFolder) + "/" + scanId);
    request.set_offset(0);
    request.set_length(0);

    grpc::ClientContext context;
    IdleWatchdog watchdog(context, d->idleTimeout(), d->remaining());
    auto reader = library->ReadItem(&context, request);
    sl::ReadItemResponse message;
    bool have = reader->Read(&message);
    watchdog.kick();

    bool finished = false;
    auto abandon = [&] {
        if (!finished)
            abandonStream(context, *reader);
        finished = true;
    };
    auto finalStatus = [&] {
        grpc::Status status = reader->Finish();
        finished = true;
        if (watchdog.fired() != IdleWatchdog::Fired::No)
            status = d->watchdogFailure(watchdog.fired());
        return status;
    };

    result.fileName = forwardSlashes(target);
    if (have && !peerPresentsCertificate(context, d->deviceCertDer)) {
        abandon();
        result.resultText = "Stream failed: " + d->pinFailure().error_message();
        return result;
    }
    if (!have) {
        message.Clear();
        // A stream that ends before its first message has either failed (unknown scan, lost
        // connection) or is genuinely empty. A failure is reported as such and leaves any
        // existing target file alone, instead of passing for an empty scan.
        const grpc::Status status = finalStatus();
        if (!status.ok()) {
            result.resultText = "Stream failed: " + status.error_message();
            return result;
        }
    }

    // The scan is written beside the target under a temporary name and takes the target's
    // name only once every announced byte has arrived: a reader of the target never sees
    // half a scan, and a failed download leaves an earlier file as it was.
    const std::filesystem::path targetPath(target);
    const std::string name = targetPath.filename().string();
    platform::Folder folder;
    platform::StagedFile file;
    std::string why;
    const bool opened = name != "." && name != ".."
                        && platform::Folder::open(targetPath.parent_path(), false, folder, why)
                        && !folder.holdsFolder(name) && file.create(folder, name, why);
    const uint64_t totalSize = message.total_size();
    result.sizeMB = static_cast<double>(totalSize) / 1024.0 / 1024.0;
    // The result texts stay as callers know them; the system's reason goes to standard error.
    auto fileFailure = [&](const std::string& text) {
        result.resultText = text + result.fileName;
        std::cerr << text << consoleText(result.fileName);
        if (!why.empty())
            std::cerr << " - " << why;
        std::cerr << "\n";
    };
    if (!opened) {
        abandon();
        if (why.empty())
            why = "it is a folder"; // the target is ".", ".." or an existing folder
        fileFailure("Failed to open file for writing: ");
        return result;
    }
    if (totalSize == 0) {
        abandon();
        result.resultText = "Scan size is zero, nothing to download.";
        if (!file.commit(why))
            fileFailure("Error occurred while closing file: ");
        return result;
    }

    int32_t chunks = 0;
    uint64_t written = 0;
    std::string deviceFault;
    while (have) {
        const uint64_t chunkSize = message.chunk_size();
        if (chunkSize != 0) {
            // Never write bytes the device did not send, nor more than it announced.
            if (chunkSize > message.data().size()) {
                deviceFault = "message " + std::to_string(chunks + 1) + " announces " + std::to_string(chunkSize)
                              + " bytes but carries " + std::to_string(message.data().size());
                break;
            }
            if (chunkSize > totalSize - written) {
                deviceFault = "the device sent more than the announced " + std::to_string(totalSize) + " bytes";
                break;
            }
            if (!file.write(message.data().data(), chunkSize, why)) {
                abandon();
                fileFailure("Failed to write scan data to file: ");
                return result;
            }
            written += chunkSize;
        }
        ++chunks;
        have = reader->Read(&message);
        watchdog.kick();
    }
    if (!deviceFault.empty())
        abandon();
    const grpc::Status status = deviceFault.empty() ? finalStatus() : grpc::Status::OK;

    if (!deviceFault.empty())
        result.resultText = "Stream failed: " + deviceFault;
    else if (!status.ok())
        result.resultText = "Stream failed: " + status.error_message();
    else if (written < totalSize)
        result.resultText = "Stream failed: received " + std::to_string(written) + " of " + std::to_string(totalSize)
                            + " bytes";
    else if (!file.commit(why))
        fileFailure("Error occurred while closing file: ");
    else
        result.resultText = "Success";

    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
    result.timeTaken = static_cast<double>(elapsed / 1000000) / 1000.0;
    result.speed = result.timeTaken > 0.0 ? result.sizeMB / result.timeTaken : 0.0;
    result.chunkCount = chunks;
    return result;
}

std::string DeviceClient::itemUuidForScanId(const std::string& scanId)
{
    const std::string sentinel = "no-uuid-found-for-scan-id-" + scanId;
    auto library = sl::ScanLibrary::NewStub(d->channel);
    sl::ListItemsRequest request;
    request.set_selector(kScansFolder);
    sl::ItemList items;
    const grpc::Status s =
        d->unary([&](grpc::ClientContext* c) { return library->ListItems(c, request, &items); });
    if (!s.ok()) {
        std::cout << statusLine(s) << "\n";
        return sentinel;
    }
    for (const sl::ItemInfo& item : items.items()) {
        if (std::to_string(item.id()) != scanId)
            continue;
        const auto& props = item.metadata().properties();
        const auto it = props.find("item/uuid");
        return it == props.end() ? sentinel : it->second;
    }
    return sentinel;
}

std::string DeviceClient::jobUuidForSetup(const std::string& setupUuid)
{
    auto library = dl::DataLibrary::NewStub(d->channel);
    dl::ListJobsRequest request;
    request.set_setup_uuid(setupUuid);
    dl::ListJobsResponse response;
    bool have = false;
    d->firstMessage([&](grpc::ClientContext* c) { return library->ListJobs(c, request); }, response, have);
    if (response.jobs_size() == 1)
        return response.jobs(0).uuid();
    std::cerr << "Found " << response.jobs_size() << " jobs for " << consoleText(setupUuid)
              << " instead of the expected 1!\n";
    return "unclear-job-uuid-for-setup-uuid" + setupUuid;
}

std::vector<TagRecord> DeviceClient::listTagsForScan(const std::string& scanId, const std::string& folder)
{
    return listTags(itemUuidForScanId(scanId), folder);
}

std::vector<TagRecord> DeviceClient::listTags(const std::string& setupUuid, const std::string& folder)
{
    std::vector<TagRecord> tags;
    // The response file goes into the same folder; no attachment takes its name.
    d->takenAttachmentNames = {kResponseFileName};
    auto library = dl::DataLibrary::NewStub(d->channel);

    dl::ListTagsRequest bySetup;
    bySetup.set_setup_uuid(setupUuid);
    dl::ListTagsResponse setupTags;
    bool have = false;
    grpc::Status s =
        d->firstMessage([&](grpc::ClientContext* c) { return library->ListTags(c, bySetup); }, setupTags, have);
    d->appendTagRecords(setupTags, setupUuid, folder, tags, *this);
    if (!s.ok()) {
        std::cerr << "Tag listing failed: " << consoleText(s.error_message()) << "\n";
        return {};
    }

    if (!d->timeLeft()) {
        d->leftOut("tags of the job of setup " + consoleText(setupUuid));
        return tags;
    }
    const std::string jobUuid = jobUuidForSetup(setupUuid);
    dl::ListTagsRequest byJob;
    byJob.set_job_uuid(jobUuid);
    dl::ListTagsResponse jobTags;
    s = d->firstMessage([&](grpc::ClientContext* c) { return library->ListTags(c, byJob); }, jobTags, have);
    d->appendTagRecords(jobTags, jobUuid, folder, tags, *this);
    if (!s.ok()) {
        std::cerr << "Tag listing for job failed: " << consoleText(s.error_message()) << "\n";
        return {};
    }
    return tags;
}

void DeviceClient::Impl::appendTagRecords(const dl::ListTagsResponse& response, const std::string& source,
                                          const std::string& folder, std::vector<TagRecord>& out,
                                          DeviceClient& client)
{
    for (const dl::Tag& tag : response.tags()) {
        TagRecord r;
        r.tagId = std::to_string(tag.id());
        r.tagName = tag.name();
        r.uuid = formatUuid(tag.uuid());
        r.sourceUuid = source;
        r.description = tag.description();
        const auto& t = tag.position().scan_trajectory_point().timestamp();
        // Unsigned arithmetic: a hostile value wraps instead of overflowing.
        r.trajectoryTimestamp = static_cast<int64_t>(static_cast<uint64_t>(t.seconds()) * 1000000000ull
                                                     + static_cast<uint64_t>(static_cast<int64_t>(t.nanos())));
        r.x = tag.position().coordinates().x();
        r.y = tag.position().coordinates().y();
        r.z = tag.position().coordinates().z();
        r.timestamp = tag.created().seconds();
        const dl::BlobHeader& header = tag.blob_header();
        const std::string deviceName = forwardSlashes(header.filename());
        if (!header.filename().empty()) {
            r.fileName = forwardSlashes(folder + "/" + deviceName);
            r.path = forwardSlashes(folder);
        }
        r.mimeType = header.mime_type();
        r.size = static_cast<int64_t>(header.size());
        r.version = std::to_string(header.version());
        r.thumbnail = tag.thumbnail_uuid();
        if (!r.thumbnail.empty()) {
            client.dropThumbnail(r, folder);
            r.path = forwardSlashes(folder);
        }
        if (header.filename().empty()) {
            out.push_back(std::move(r));
            continue;
        }
        // The device names the file; it must stay inside the attachment folder, and a name
        // cut short at a NUL would name another file than the one listed.
        if (deviceName.find('\0') != std::string::npos) {
            std::cerr << "Refusing attachment file name with a NUL character: " << consoleText(deviceName) << "\n";
            continue;
        }
        if (!isConfinedRelativePath(deviceName)) {
            std::cerr << "Refusing attachment file name outside the target folder: " << consoleText(header.filename())
                      << "\n";
            continue;
        }
        // Nor may it make the program build folders without end, or a path nobody can open.
        if (pathComponents(deviceName).size() > kMaxAttachmentFolders + 1
            || folder.size() + 1 + deviceName.size() > kMaxPathBytes) {
            std::cerr << "Refusing attachment file name with more than " << kMaxAttachmentFolders << " folders or over "
                      << kMaxPathBytes << " bytes: " << shortConsoleText(deviceName) << "\n";
            continue;
        }
        // Every listed attachment keeps a file of its own: a name already written in this run
        // (or the response file's) gets a number.
        std::string relative;
        for (const std::string& part : pathComponents(deviceName))
            relative += (relative.empty() ? "" : "/") + part;
        const std::string unique = firstFreeName(relative, takenAttachmentNames);
        if (unique != relative)
            std::cerr << "Attachment file name " << consoleText(deviceName) << " is taken; written as "
                      << consoleText(unique) << "\n";
        r.fileName = forwardSlashes(folder + "/" + unique);
        if (!timeLeft()) {
            leftOut("tag " + consoleText(tag.uuid()) + " (" + shortConsoleText(unique) + ")");
            continue;
        }
        if (client.downloadBlob(tag.uuid(), folder, unique, header.size())) {
            takenAttachmentNames.insert(unique);
            out.push_back(std::move(r));
        }
    }
}

bool DeviceClient::dropThumbnail(TagRecord& record, const std::string& /*folder*/)
{
    record.thumbnail.clear();
    return false;
}

bool DeviceClient::downloadBlob(const std::string& tagUuid, const std::string& folderText, const std::string& name,
                                uint64_t announcedSize)
{
    auto library = dl::DataLibrary::NewStub(d->channel);
    dl::GetBlobRequest request;
    request.set_tag_uuid(tagUuid);
    grpc::ClientContext context;
    IdleWatchdog watchdog(context, d->idleTimeout(), d->remaining());
    auto reader = library->GetBlob(&context, request);
    dl::GetBlobResponse message;
    bool have = reader->Read(&message);
    watchdog.kick();
    auto abandon = [&] { abandonStream(context, *reader); };

    if (!have || message.data().empty()) {
        abandon();
        std::cerr << "No data received for tag UUID: " << consoleText(tagUuid) << "\n";
        return false;
    }
    if (!peerPresentsCertificate(context, d->deviceCertDer)) {
        abandon();
        std::cerr << "Failed to get blob data: " << d->pinFailure().error_message() << "\n";
        return false;
    }

    // Folders below the attachment folder are opened one by one without following links, so
    // that a link already in the folder cannot lead the file elsewhere; the file itself is
    // written under a temporary name and takes its name only when complete.
    const std::string shown = shortConsoleText(forwardSlashes(folderText + "/" + name), kMaxPathBytes);
    const std::vector<std::string> parts = pathComponents(name);
    // folders[i + 1] is the folder parts[i]; made[i + 1] tells whether this attachment made it.
    std::vector<platform::Folder> folders(1);
    std::vector<bool> made(1, false);
    std::string why;
    bool opened = platform::Folder::open(folderText, true, folders[0], why);
    for (size_t i = 0; opened && i + 1 < parts.size(); ++i) {
        platform::Folder child;
        bool created = false;
        opened = folders.back().openChild(parts[i], child, why, &created);
        if (opened) {
            folders.push_back(std::move(child));
            made.push_back(created);
        } else if (created) {
            folders.back().removeChild(parts[i]); // made, then could not be opened
        }
    }
    platform::StagedFile file;
    // A failed attachment takes away the folders it made (from the deepest up); folders that
    // were there before, or that hold anything else, stay.
    auto removeMadeFolders = [&] {
        file.discard();
        for (size_t i = folders.size() - 1; i > 0; --i)
            if (made[i])
                folders[i - 1].removeChild(parts[i - 1]);
    };
    if (!opened) {
        abandon();
        removeMadeFolders();
        std::cerr << "Error when creating folders for: " << shown << " - " << why << "\n";
        return false;
    }
    platform::Folder& folder = folders.back();
    if (folder.holdsFolder(parts.back()) || !file.create(folder, parts.back(), why)) {
        abandon();
        removeMadeFolders();
        std::cerr << "Failed to open file for writing: " << shown << " - " << (why.empty() ? "it is a folder" : why)
                  << "\n";
        return false;
    }
    std::string writeFailure;
    std::string deviceFault;
    uint64_t received = 0;
    uint64_t streamSize = announcedSize; // the size the messages state, where they differ from the tag's
    while (have) {
        const std::string& data = message.data();
        if (message.size() != 0 && message.size() != announcedSize)
            streamSize = message.size();
        if (data.size() > announcedSize - received) {
            deviceFault = "the device sent more than the announced " + std::to_string(announcedSize) + " bytes";
            break;
        }
        if (!data.empty() && !file.write(data.data(), data.size(), why)) {
            writeFailure = "Failed to write blob data to file: " + shown + " - " + why;
            break;
        }
        received += data.size();
        have = reader->Read(&message);
        watchdog.kick();
    }
    const bool stopped = !writeFailure.empty() || !deviceFault.empty();
    if (stopped)
        abandon();
    grpc::Status status = stopped ? grpc::Status::OK : reader->Finish();
    if (watchdog.fired() != IdleWatchdog::Fired::No)
        status = d->watchdogFailure(watchdog.fired());

    std::string failure;
    if (!writeFailure.empty())
        failure = writeFailure + "\nError occurred while closing file: " + shown;
    else if (!deviceFault.empty())
        failure = "Failed to get blob data: " + deviceFault + " for " + shown;
    else if (!status.ok())
        failure = "Failed to get blob data: " + consoleText(status.error_message());
    else if (received != announcedSize)
        failure = "Failed to get blob data: received " + std::to_string(received) + " of "
                  + std::to_string(announcedSize) + " bytes for " + shown;
    else if (streamSize != announcedSize)
        failure = "Failed to get blob data: the stream announces " + std::to_string(streamSize) + " bytes, the tag "
                  + std::to_string(announcedSize) + " for " + shown;
    else if (!file.commit(why))
        failure = "Error occurred while closing file: " + shown + " - " + why;
    if (!failure.empty()) {
        removeMadeFolders();
        std::cerr << failure << "\n";
        return false;
    }
    return true;
}

bool DeviceClient::deleteScan(const std::string& scanId)
{
    auto library = sl::ScanLibrary::NewStub(d->channel);
    sl::ListItemsRequest request;
    request.set_selector(std::string(kScansFolder) + "/" + scanId);
    google::protobuf::Empty reply;
    const grpc::Status s =
        d->unary([&](grpc::ClientContext* c) { return library->DeleteItem(c, request, &reply); });
    if (!s.ok()) {
        std::cout << "Failed to delete scan " << consoleText(scanId) << ": " << consoleText(s.error_message()) << "\n";
        return false;
    }
    return true;
}

} // namespace Kyx
