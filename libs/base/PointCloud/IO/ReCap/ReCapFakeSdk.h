#pragma once
// An in-memory ReCap backend for tests: projects and scans are registered under a path and
// described by plain records; import sessions record what they are handed and run their
// callbacks on threads of their own, as the SDK does.
//
//   auto fake = std::make_shared<ReCapSdk::FakeBackend>();
//   fake->add_scan("/s.rcs", scan_record);
//   ReCapSdk::set_backend(fake);   // ... ReCapSdk::set_backend(nullptr) afterwards

#include "ReCapSdk.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Xol::ReCapSdk {

struct FakePixel
{
    bool has_position = true;
    RCVector3d position;
    RCVector3ub color;
    std::uint8_t intensity = 0;
    bool bad = false;
};

// The grid of a structured scan; pixels row by row (index = row * columns + column). A grid
// with fewer pixels than columns x rows answers the missing ones as empty pixels.
struct FakeGrid
{
    std::uint64_t columns = 0;
    std::uint64_t rows = 0;
    RCVector3d azimuth;
    RCVector3d elevation;
    std::vector<FakePixel> pixels;
    bool fail_load = false;   // load() reports failure
    bool no_model = false;    // getSphericalModel() gives null
};

struct FakeScanData
{
    std::string name;
    bool has_colors = false;
    bool has_intensities = false;
    RCVector3d origin;
    bool has_transform = false;
    RCTransform transform;
    std::vector<RCPoint> points;          // what the point iterator yields
    std::int64_t announced_points = -1;   // getNumberOfPoints(); -1: points.size()
    bool structured = false;
    bool no_structured_scan = false;      // isStructured() but getStructuredScan() gives null
    FakeGrid grid;
};

// A null entry stands for a scan the SDK returns empty.
struct FakeProjectData
{
    std::vector<std::shared_ptr<const FakeScanData>> scans;
};

// What an import session was handed.
struct FakeRecordedScan
{
    RCScanMetadata metadata;
    RCScanImportOptions options;
    RCPointBuffer points;
    bool has_points = false;
    bool processed = false;
};

struct FakeSessionRecord
{
    std::string path;
    int mode = -1;
    std::vector<FakeRecordedScan> scans;
    int process_calls = 0;
    int wait_calls = 0;
    bool ended = false;
};

// Counters over the whole backend (read them after the calls returned).
struct FakeStats
{
    std::atomic<int> structured_loads{0};
    std::atomic<int> structured_unloads{0};
    std::atomic<int> project_loads{0};
    std::atomic<int> scan_loads{0};
};

class FakeBackend final : public Backend
{
public:
    FakeBackend();
    ~FakeBackend() override;

    const char* name() const override { return "fake"; }

    void add_project(const std::string& path, FakeProjectData project);
    void add_scan(const std::string& path, FakeScanData scan);

    // Codes the session calls report (OK unless set). With a failing init the session is still
    // returned when `session_on_failed_init` is set.
    RCCode init_code = RCCode::OK;
    bool session_on_failed_init = false;
    RCCode add_scan_code = RCCode::OK;
    RCCode add_points_code = RCCode::OK;
    RCCode scan_result_code = RCCode::OK;     // handed to the scan completion callback
    RCCode session_result_code = RCCode::OK;  // handed to the session completion callback

    // The sessions created so far, oldest first.
    std::vector<std::shared_ptr<FakeSessionRecord>> sessions() const;
    const std::shared_ptr<FakeStats>& stats() const { return m_stats; }

    // Fake SDK objects alive right now, over all fake backends.
    static int live_objects();

    // Backend
    RCSharedPtr<RCProject> loadProject(const RCString& path, RCFileAccess access, RCUserEdits userEdits,
                                       RCCode& code) override;
    RCSharedPtr<RCScan> loadScan(const RCString& path, RCFileAccess access, RCCode& code) override;
    RCSharedPtr<RCProjectImportSession> initImportSession(const RCString& path, RCFileMode mode, RCCode& code,
                                                          RCProjectImportProgressCallback progress,
                                                          RCProjectImportCompletionCallback completion) override;

    // The access and user-edit values of the last loads (-1 before any).
    int last_access = -1;
    int last_user_edits = -1;

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const FakeProjectData>> m_projects;
    std::map<std::string, std::shared_ptr<const FakeScanData>> m_scans;
    std::vector<std::shared_ptr<FakeSessionRecord>> m_sessions;
    std::shared_ptr<FakeStats> m_stats;
};

}  // namespace Xol::ReCapSdk
