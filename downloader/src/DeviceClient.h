#pragma once
// All device operations of the downloader, over one mutual-TLS gRPC channel.

#include "Config.h"
#include "Options.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kyx {

struct DeviceInfo {
    std::string apiVersion;
    std::string serialNumber;
    std::string firmwareVersion;
    std::string deviceName;
    float batteryLevel = 0.0f;
    float freeDiskSpace = 0.0f;
};

struct ScanRecord {
    std::string uuid;
    std::string jobName;
    std::string scanName;
    std::string scanId;
    std::string thumbnailUuid;
    int64_t timeStarted = 0;
    int64_t timeEnded = 0;
    int64_t timestamp = 0;
    int64_t size = 0;
};

struct DownloadResult {
    std::string resultText;
    std::string fileName;
    double sizeMB = 0.0;
    double timeTaken = 0.0;
    double speed = 0.0;
    int32_t chunkCount = 0;
    std::vector<double> pose;
};

struct TagRecord {
    std::string tagId;
    std::string tagName;
    std::string uuid;
    std::string sourceUuid;
    std::string description;
    int64_t trajectoryTimestamp = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    std::string fileName;
    std::string thumbnail;
    std::string path;
    std::string mimeType;
    std::string version;
    int64_t timestamp = 0;
    int64_t size = 0;
};

class DeviceClient {
public:
    DeviceClient(ConnectionType type, const DownloaderConfig& config);
    ~DeviceClient();
    DeviceClient(const DeviceClient&) = delete;
    DeviceClient& operator=(const DeviceClient&) = delete;

    bool hasChannel() const;
    std::string channelStateText();

    DeviceInfo deviceInfo();
    std::vector<ScanRecord> listScans();
    void fillScanTimes(std::vector<ScanRecord>& scans);

    DownloadResult downloadScan(const std::string& scanId, const std::string& target);
    std::vector<double> scanPose(const std::string& scanId);
    std::vector<TagRecord> listTagsForScan(const std::string& scanId, const std::string& folder);
    std::vector<TagRecord> listTags(const std::string& setupUuid, const std::string& folder);
    std::string itemUuidForScanId(const std::string& scanId);
    std::string jobUuidForSetup(const std::string& setupUuid);
    // Writes the attachment of a tag to name (a confined relative path) below folder; true
    // when exactly the announced number of bytes arrived and the file is in place.
    bool downloadBlob(const std::string& tagUuid, const std::string& folder, const std::string& name,
                      uint64_t announcedSize);
    bool dropThumbnail(TagRecord& record, const std::string& folder);
    bool deleteScan(const std::string& scanId);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace Kyx
