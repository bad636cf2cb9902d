#include "Cli.h"

#include "Config.h"
#include "DeviceClient.h"
#include "Options.h"
#include "Platform.h"
#include "TextTools.h"

#include <iostream>

namespace Kyx {
namespace {

std::string quoted(const std::string& prefix, const std::string& value, const std::string& suffix)
{
    return prefix + "\"" + jsonEscape(value) + "\"" + suffix;
}

void addDeviceInfo(std::vector<std::string>& lines, const DeviceInfo& info)
{
    lines.push_back(quoted("  \"device_name\": ", info.deviceName, ","));
    lines.push_back(quoted("  \"api_version\": ", info.apiVersion, ","));
    lines.push_back(quoted("  \"serial_number\": ", info.serialNumber, ","));
    lines.push_back(quoted("  \"firmware_version\": ", info.firmwareVersion, ","));
    lines.push_back("  \"battery_level\": " + jsonFixed(info.batteryLevel) + ",");
    lines.push_back("  \"free_disk_space_percentage\": " + jsonFixed(info.freeDiskSpace));
}

void addScans(std::vector<std::string>& lines, const std::vector<ScanRecord>& scans)
{
    lines.push_back("\"scans\":[");
    for (size_t i = 0; i < scans.size(); ++i) {
        const ScanRecord& s = scans[i];
        lines.push_back("  {");
        lines.push_back(quoted("    \"uuid\": ", s.uuid, ","));
        lines.push_back(quoted("    \"job_name\": ", s.jobName, ","));
        lines.push_back(quoted("    \"scan_name\": ", s.scanName, ","));
        lines.push_back(quoted("    \"scan_id\": ", s.scanId, ","));
        lines.push_back("    \"time-started\": " + std::to_string(s.timeStarted) + ",");
        lines.push_back("    \"time-ended\": " + std::to_string(s.timeEnded) + ",");
        lines.push_back("    \"timestamp\": " + std::to_string(s.timestamp) + ",");
        lines.push_back(quoted("    \"thumbnail\": ", s.thumbnailUuid, ","));
        lines.push_back("    \"size\": " + std::to_string(s.size));
        lines.push_back(i + 1 < scans.size() ? "  }," : "  }");
    }
    lines.push_back("]");
}

void addDownload(std::vector<std::string>& lines, const DownloadResult& r)
{
    lines.push_back(quoted("  \"result\": ", r.resultText, ","));
    lines.push_back(quoted("  \"file_name\": ", r.fileName, ","));
    lines.push_back("  \"file_size_MB\": " + jsonFixed(r.sizeMB) + ",");
    lines.push_back("  \"time_taken_s\": " + jsonFixed(r.timeTaken) + ",");
    lines.push_back("  \"average_speed_MB_per_s\": " + jsonFixed(r.speed) + ",");
    lines.push_back("  \"n_chunks\": " + std::to_string(r.chunkCount));
    if (r.pose.size() == 16) {
        lines.back() += ",";
        std::string pose = "  \"pose\": [";
        for (size_t i = 0; i < 16; ++i) {
            if (i > 0)
                pose += i % 4 == 0 ? ",\n        " : ", ";
            pose += jsonFixed(r.pose[i]);
        }
        pose += "]";
        lines.push_back(pose);
    }
}

void addTags(std::vector<std::string>& lines, const std::vector<TagRecord>& tags)
{
    if (tags.empty()) {
        lines.push_back("\"tags\": []");
        return;
    }
    lines.push_back("\"tags\": [");
    for (size_t i = 0; i < tags.size(); ++i) {
        const TagRecord& t = tags[i];
        lines.push_back("  {");
        lines.push_back(quoted("    \"tag_id\": ", t.tagId, ","));
        lines.push_back(quoted("    \"tag_name\": ", t.tagName, ","));
        lines.push_back(quoted("    \"uuid\": ", t.uuid, ","));
        lines.push_back(quoted("    \"source_uuid\": ", t.sourceUuid, ","));
        lines.push_back(quoted("    \"description\": ", t.description, ","));
        lines.push_back("    \"trajectory_timestamp\": " + std::to_string(t.trajectoryTimestamp) + ",");
        lines.push_back("    \"relative_position\": [" + jsonFixed(t.x) + ", " + jsonFixed(t.y) + ", " + jsonFixed(t.z)
                        + "],");
        lines.push_back(quoted("    \"filename\": ", t.fileName, ","));
        lines.push_back(quoted("    \"mime_type\": ", t.mimeType, ","));
        lines.push_back(quoted("    \"version\": ", t.version, ","));
        lines.push_back("    \"timestamp\": " + std::to_string(t.timestamp) + ",");
        lines.push_back(quoted("    \"thumbnail\": ", t.thumbnail, ","));
        lines.push_back(quoted("    \"path\": ", t.path, ","));
        lines.push_back("    \"size\": " + std::to_string(t.size));
        lines.push_back(i + 1 < tags.size() ? "  }," : "  }");
    }
    lines.push_back("]");
}

int missingScanId(const char* option)
{
    std::cerr << "Error: Scan ID must be provided with -" << option << " option.\n";
    return 254;
}

// A scan id goes into the device's item paths: anything but digits could name another item.
int badScanId(const char* option)
{
    std::cerr << "Error: Scan ID must consist of decimal digits with -" << option << " option.\n";
    return 254;
}

// Checks what the command line asks for before any network use: the scan argument, and for a
// download the place the scan goes to. Returns the exit code that ends the run, or -1.
int checkArguments(const RunSettings& settings)
{
    const CliMode mode = settings.mode;
    const char* option = mode == CliMode::Download ? "e" : mode == CliMode::Delete ? "r" : "t";
    if (mode == CliMode::Download || mode == CliMode::Delete || mode == CliMode::TagsOfScan
        || mode == CliMode::TagsOfSetup) {
        if (settings.scanArgument.empty())
            return missingScanId(option);
    }
    if (mode == CliMode::Download || mode == CliMode::Delete || mode == CliMode::TagsOfScan) {
        if (!isDecimalDigits(settings.scanArgument))
            return badScanId(option);
        uint64_t id = 0;
        if (!scanIdValue(settings.scanArgument, id)) {
            std::cerr << "Error: Scan ID is out of range with -" << option << " option.\n";
            return 254;
        }
    }
    if (mode == CliMode::Download) {
        const std::filesystem::path target(settings.outputLocation);
        const std::string shown = consoleText(settings.outputLocation);
        // The response file goes beside the scan: under the same name it would take its place.
        if (target.filename() == kResponseFileName) {
            std::cerr << "Error: The scan cannot be written under the response file's name: " << shown << "\n";
            return 255;
        }
        // Renamed over a link, a FIFO or a device, the scan would replace it (run as root, even
        // a system file): only a regular file or a new name is written.
        if (platform::holdsSpecialFile(target)) {
            std::cerr << "Error: The scan can only be written to a regular file or a new name: " << shown << "\n";
            return 255;
        }
    }
    return -1;
}

// Whoever may read the configuration or the key may use the program's identity; whoever may
// change them, or a certificate file, decides whom the program trusts.
void warnAboutPermissions(const DownloaderConfig& config)
{
    auto warn = [](const std::filesystem::path& file, bool secret) {
        if (file.empty())
            return;
        const std::string shown = consoleText(file.string());
        if (secret && platform::readableByOthers(file))
            std::cerr << "Warning: " << shown << " can be read by other users; keep it at mode 0600\n";
        if (platform::writableByOthers(file))
            std::cerr << "Warning: " << shown << " can be changed by other users; keep it writable by its owner only\n";
    };
    warn(config.sourceFile, true);
    warn(config.clientKeyFile, true);
    warn(config.rootCaFile, false);
    warn(config.clientChainFile, false);
}

} // namespace

bool responseFolder(const std::string& outputLocation, std::filesystem::path& folder, std::string& error,
                    bool locationNamesFile)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    if (outputLocation == ".") {
        folder = fs::current_path(ec);
    } else {
        const fs::path p(outputLocation);
        const fs::file_status st = fs::status(p, ec);
        // A scan name too long for the file system names no file: the scan was not written.
        const bool absent = ec == std::errc::no_such_file_or_directory
                            || (locationNamesFile && ec == std::errc::filename_too_long);
        if (ec && !absent) {
            error = "Error: Unable to inspect output location: " + outputLocation + " - " + ec.message();
            return false;
        }
        ec.clear();
        if (!fs::exists(st) && locationNamesFile) {
            // The scan file did not come into being: its folder takes the response.
            folder = p.parent_path();
            if (!folder.empty())
                fs::create_directories(folder, ec);
        } else if (!fs::exists(st)) {
            fs::create_directories(p, ec);
            folder = p;
        } else if (fs::is_directory(st)) {
            folder = p;
        } else {
            // A bare file name has an empty parent: the response file then goes beside it
            // and its path text stays relative, as the caller wrote the location.
            folder = p.parent_path();
        }
    }
    if (ec) {
        error = "Error: Unable to create output folder: " + outputLocation + " - " + ec.message();
        return false;
    }
    return true;
}

ResponseWrite writeResponseFile(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::string text = "{\n";
    for (const std::string& line : lines)
        text += line + "\n";
    text += "}\n";
    std::string error;
    platform::Folder folder;
    platform::StagedFile out;
    if (!platform::Folder::open(file.parent_path(), false, folder, error) || !out.create(folder, file.filename().string(), error))
        return ResponseWrite::NotOpened;
    if (!out.write(text.data(), text.size(), error) || !out.commit(error, true))
        return ResponseWrite::NotWritten;
    return ResponseWrite::Written;
}

int runCli(int argc, char** argv)
{
    platform::removeTemporariesOnSignals();
    RunSettings settings;
    const int early = applyOptions(argc, argv, settings, std::cout, std::cerr);
    if (early >= 0)
        return early;

    DownloaderConfig config;
    std::string configError;
    if (!loadConfig(config, configError)) {
        // A configuration that was not read completely is not used at all.
        std::cerr << configError << "\n";
        std::cout << "Broken\n";
        return 251;
    }
    warnAboutPermissions(config);
    if (!accessCodeMatches(config, settings.accessCode)) {
        std::cout << "Broken\n";
        return 251;
    }
    if (const int code = checkArguments(settings); code >= 0)
        return code;

    DeviceClient client(settings.connection, config);
    if (!client.hasChannel()) {
        std::cerr << "Error: Unable to create a channel to the device. Is it connected?\n";
        return 252;
    }

    std::vector<std::string> lines;
    switch (settings.mode) {
    case CliMode::Ping:
        lines.push_back(quoted("\"result\": ", client.channelStateText(), ""));
        break;
    case CliMode::Info:
        addDeviceInfo(lines, client.deviceInfo());
        break;
    case CliMode::InfoAndList:
        addDeviceInfo(lines, client.deviceInfo());
        lines.back() += ",";
        addScans(lines, client.listScans());
        break;
    case CliMode::List:
        addScans(lines, client.listScans());
        break;
    case CliMode::Download:
        addDownload(lines, client.downloadScan(settings.scanArgument, settings.outputLocation));
        break;
    case CliMode::TagsOfScan:
    case CliMode::TagsOfSetup: {
        const std::vector<TagRecord> tags = settings.mode == CliMode::TagsOfScan
                                                ? client.listTagsForScan(settings.scanArgument, settings.outputLocation)
                                                : client.listTags(settings.scanArgument, settings.outputLocation);
        addTags(lines, tags);
        break;
    }
    case CliMode::Delete: {
        const bool deleted = client.deleteScan(settings.scanArgument);
        lines.push_back(deleted ? "\"result\": \"Success\"," : "\"result\": \"Failure\",");
        lines.push_back(quoted("\"scan_id\": ", settings.scanArgument, ""));
        break;
    }
    case CliMode::None:
        std::cerr << "No valid ioeration chosen\n";
        return 252;
    }
    // Every mode has written at least one line here: there is no run without a response.

    std::filesystem::path folder;
    std::string folderError;
    if (!responseFolder(settings.outputLocation, folder, folderError, settings.mode == CliMode::Download)) {
        std::cerr << folderError << "\n";
        return 255;
    }
    const std::filesystem::path file = folder / kResponseFileName;
    const std::string pathText = forwardSlashes(file.string());
    switch (writeResponseFile(file, lines)) {
    case ResponseWrite::Written:
        break;
    case ResponseWrite::NotOpened:
        std::cerr << "Error: Unable to open output file: " << pathText << "\n";
        return 255;
    case ResponseWrite::NotWritten:
        std::cerr << "Error: Unable to write output file: " << pathText << "\n";
        return 255;
    }
    std::cout << "{\n"
              << "  \"output_file\":  \"" << jsonEscape(pathText) << "\",\n"
              << "  \"tool_version\": \"" << kToolVersion << "\"\n"
              << "}\n";
    std::cout.flush();
    return 0;
}

} // namespace Kyx
