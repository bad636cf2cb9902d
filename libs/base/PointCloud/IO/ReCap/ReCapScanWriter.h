#pragma once
// Export of point clouds as an Autodesk ReCap project (".rcp") through the import session of
// the ReCap SDK layer (ReCapSdk.h): the SDK writes the project and its scan data, the writer
// hands it one scan at a time and waits until the SDK has processed it.
//
//   ReCapScanWriter writer;                 // optional progress target: one step per scan
//   if (writer.open(path)) writer.add_scan(cloud, "Scan", Matrix4x4::identity());
//   writer.finish();                        // a no-op when open failed
//
// The SDK's callbacks carry no context, so the progress target and the callback state are
// process-wide: one writer may hold an open session at a time; open() of a second writer
// is refused while another one's session runs.

#include "PointCloud/IO/ReCap/ReCapSdk.h"

#include <cstdint>
#include <set>
#include <string>

namespace Xol {

class Matrix4x4;
class PointData;
class ProgressBase;

class ReCapScanWriter
{
public:
    // Installs the progress target (or none) process-wide unless another writer's session runs.
    explicit ReCapScanWriter(ProgressBase* progress = nullptr);
    ReCapScanWriter(const ReCapScanWriter&) = delete;
    ReCapScanWriter& operator=(const ReCapScanWriter&) = delete;
    ~ReCapScanWriter();

    // Starts the import session for the project path (UTF-8); a new session starts with no
    // scan names taken.
    bool open(const std::string& path);
    // Adds the cloud as one scan (positions, colours reduced to 8 bits, "Intensities8") under
    // a name unique in this session, with the pose (column-major), and blocks until the SDK
    // has processed it. False without an open session, for 2^32 points or more, or when the
    // SDK refuses the scan or its points.
    bool add_scan(const PointData& cloud, const std::string& name, const Matrix4x4& pose);
    // Ends the session and waits until the SDK has finished; nothing without an open session.
    void finish();

    // The wanted name when it is still free in this session, else the first free one of
    // "<wanted>(1)", "<wanted>(2)", ... (with a warning); the name is taken.
    std::string unique_scan_name(const std::string& wanted);

    bool is_open() const { return m_open; }
    // The latest total progress (percent) the SDK reported for a session.
    static std::uint8_t session_progress();

private:
    void release_session_claim();

    ReCapSdk::RCSharedPtr<ReCapSdk::RCProjectImportSession> m_session;
    std::set<std::string> m_names;
    std::string m_path;
    ProgressBase* m_progress = nullptr;
    bool m_open = false;
};

}  // namespace Xol
