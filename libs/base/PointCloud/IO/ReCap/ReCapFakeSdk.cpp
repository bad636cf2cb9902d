/*
 * Implements the scan SDK interfaces in memory, so that reading and importing can be tested
 * without real files. Data registered under a path is handed out as a project or scan, and from
 * there as structured grids, models and point iterators that share the same constant data and
 * therefore stay valid without the backend. Import sessions write what they receive into records
 * that the backend also keeps for inspection. Their callbacks run on separate threads, so a test
 * should call waitTillFinished before it reads a record. Result codes set on the backend decide
 * which session steps fail.
 */
#include "ReCapFakeSdk.h"

#include <algorithm>

namespace Xol::ReCapSdk {

namespace {

// Atomic because objects can be created and released on different threads.
std::atomic<int> g_live{0};

// Counts the fake objects alive, so tests can see that every reference was released.
struct Counted
{
    Counted() { ++g_live; }
    // A copy is destroyed like any other object, so it must be counted too. The implicit copy
    // constructor would skip the increment and the count would end up too low.
    Counted(const Counted&) { ++g_live; }
    ~Counted() { --g_live; }
};

// Holds the scan data itself, so the model stays usable after the structured scan it came from is
// unloaded or released.
class FakeModel final : public RCSphericalModel, private Counted
{
public:
    explicit FakeModel(std::shared_ptr<const FakeScanData> data) : m_data(std::move(data)) {}
    std::uint64_t getColumnCount() const override { return m_data->grid.columns; }
    std::uint64_t getRowCount() const override { return m_data->grid.rows; }
    RCVector3d getAzimuthParameters() const override { return m_data->grid.azimuth; }
    RCVector3d getElevationParameters() const override { return m_data->grid.elevation; }

private:
    std::shared_ptr<const FakeScanData> m_data;
};

// Pixels can be read only between a successful load() and unload(). The loaded state belongs to
// this object, so a second one obtained from the same scan has to be loaded separately, while the
// statistics are shared.
class FakeStructured final : public RCStructuredScan, private Counted
{
public:
    FakeStructured(std::shared_ptr<const FakeScanData> data, std::shared_ptr<FakeStats> stats)
        : m_data(std::move(data)), m_stats(std::move(stats))
    {}

    bool load() override
    {
        // Counts attempts, including those that fail_load turns into failures.
        ++m_stats->structured_loads;
        m_loaded = !m_data->grid.fail_load;
        return m_loaded;
    }
    bool isLoaded() const override { return m_loaded; }
    void unload() override
    {
        // Counted even when nothing is loaded, so a test can compare the number of load and unload
        // calls.
        ++m_stats->structured_unloads;
        m_loaded = false;
    }
    RCSharedPtr<RCSphericalModel> getSphericalModel() const override
    {
        // The model does not depend on load(). Only no_model withholds it.
        if (m_data->grid.no_model) return nullptr;
        return std::make_shared<FakeModel>(m_data);
    }
    bool getPosition(const RCPixelIndex& p, RCVector3d& position) const override
    {
        const FakePixel* px = pixel(p);
        // A pixel without a position still delivers color and intensity, so callers must not take
        // a color as proof of a measured point. The output stays untouched on failure.
        if (!px || !px->has_position) return false;
        position = px->position;
        return true;
    }
    bool getColor(const RCPixelIndex& p, RCVector3ub& color) const override
    {
        const FakePixel* px = pixel(p);
        if (!px) return false;
        color = px->color;
        return true;
    }
    bool getNormalizedIntensity(const RCPixelIndex& p, std::uint8_t& intensity) const override
    {
        const FakePixel* px = pixel(p);
        if (!px) return false;
        intensity = px->intensity;
        return true;
    }
    bool isBadPoint(const RCPixelIndex& p) const override
    {
        const FakePixel* px = pixel(p);
        // Also false when the scan is not loaded or the index lies outside the grid, so false
        // alone does not mean that the pixel exists.
        return px && px->bad;
    }

private:
    // Common access check of the pixel getters: null when not loaded, outside the grid, or beyond
    // the stored pixels.
    const FakePixel* pixel(const RCPixelIndex& p) const
    {
        const FakeGrid& g = m_data->grid;
        if (!m_loaded || p.column >= g.columns || p.row >= g.rows) return nullptr;
        // Pixels are stored row by row. With 4 columns, row 2 and column 1 give index 2 * 4 + 1 =
        // 9.
        const std::uint64_t i = p.row * g.columns + p.column;
        // The pixel list may be shorter than columns times rows, and the cells past its end then
        // count as absent.
        return i < g.pixels.size() ? &g.pixels[i] : nullptr;
    }

    std::shared_ptr<const FakeScanData> m_data;
    std::shared_ptr<FakeStats> m_stats;
    bool m_loaded = false;
};

// Starts before the first point, so moveToNextPoint() has to succeed once before getPoint() means
// anything. The reference from getPoint() refers to m_current and shows the next point after a
// further move. At the end the last point stays in place.
class FakeIterator final : public RCPointIterator, private Counted
{
public:
    explicit FakeIterator(std::shared_ptr<const FakeScanData> data) : m_data(std::move(data)) {}
    bool moveToNextPoint() override
    {
        if (m_next >= m_data->points.size()) return false;
        m_current = m_data->points[m_next++];
        return true;
    }
    const RCPoint& getPoint() const override { return m_current; }

private:
    std::shared_ptr<const FakeScanData> m_data;
    std::size_t m_next = 0;
    RCPoint m_current;
};

class FakeScan final : public RCScan, private Counted
{
public:
    FakeScan(std::shared_ptr<const FakeScanData> data, std::shared_ptr<FakeStats> stats)
        : m_data(std::move(data)), m_stats(std::move(stats))
    {}
    RCString getName() const override { return RCString(m_data->name.c_str()); }
    bool isStructured() const override { return m_data->structured; }
    RCSharedPtr<RCStructuredScan> getStructuredScan() const override
    {
        // With no_structured_scan set, isStructured() can still report true while this returns
        // null, which lets a test cover that combination.
        if (!m_data->structured || m_data->no_structured_scan) return nullptr;
        return std::make_shared<FakeStructured>(m_data, m_stats);
    }
    bool hasColors() const override { return m_data->has_colors; }
    bool hasIntensities() const override { return m_data->has_intensities; }
    std::uint64_t getNumberOfPoints() const override
    {
        // A negative announced_points means the real count. Otherwise the number is reported as
        // set: with 10 announced and 3 stored, this returns 10 while the iterator stops after 3.
        return m_data->announced_points >= 0 ? static_cast<std::uint64_t>(m_data->announced_points)
                                             : m_data->points.size();
    }
    RCVector3d getOrigin() const override { return m_data->origin; }
    bool getFullTransform(RCTransform& transform) const override
    {
        // The caller's transform is left unchanged when the scan has none.
        if (!m_data->has_transform) return false;
        transform = m_data->transform;
        return true;
    }
    RCSharedPtr<RCPointIterator> createPointIterator(const RCPointIteratorSettings&) const override
    {
        // The settings are ignored. Each iterator walks all points in stored order and keeps its
        // own position.
        return std::make_shared<FakeIterator>(m_data);
    }

private:
    std::shared_ptr<const FakeScanData> m_data;
    std::shared_ptr<FakeStats> m_stats;
};

class FakeProject final : public RCProject, private Counted
{
public:
    FakeProject(std::shared_ptr<const FakeProjectData> data, std::shared_ptr<FakeStats> stats)
        : m_data(std::move(data)), m_stats(std::move(stats))
    {}
    std::int32_t getNumberOfScans() const override { return static_cast<std::int32_t>(m_data->scans.size()); }
    RCSharedPtr<RCScan> getScanAt(std::int32_t index) const override
    {
        // A null entry still counts in getNumberOfScans(). With three entries and the second one
        // null, the count is 3 and index 1 gives null.
        if (index < 0 || static_cast<std::size_t>(index) >= m_data->scans.size() || !m_data->scans[index])
            return nullptr;
        return std::make_shared<FakeScan>(m_data->scans[index], m_stats);
    }

private:
    std::shared_ptr<const FakeProjectData> m_data;
    std::shared_ptr<FakeStats> m_stats;
};

// Records what it is handed; processing and the session's completion run on threads of
// their own, which waitTillFinished joins.
class FakeSession final : public RCProjectImportSession, private Counted
{
public:
    // The result codes are copied here, so later changes on the backend do not affect a running
    // session.
    FakeSession(std::shared_ptr<FakeSessionRecord> record, const FakeBackend& codes,
                RCProjectImportProgressCallback progress, RCProjectImportCompletionCallback completion)
        : m_record(std::move(record)),
          m_add_scan_code(codes.add_scan_code),
          m_add_points_code(codes.add_points_code),
          m_scan_result_code(codes.scan_result_code),
          m_session_result_code(codes.session_result_code),
          m_progress(progress),
          m_completion(completion)
    {}
    // The threads use this object's members, and destroying a joinable std::thread ends the
    // program, so they are joined before any member goes away. A thread cannot join itself, so the
    // last reference has to be released outside the session's own callbacks.
    ~FakeSession() override { join(); }

    RCCode addScan(const RCScanMetadata& metadata, const RCScanImportOptions& options) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A configured failure returns before anything is recorded.
        if (m_add_scan_code != RCCode::OK) return m_add_scan_code;
        FakeRecordedScan scan;
        scan.metadata = metadata;
        scan.options = options;
        m_record->scans.push_back(scan);
        return RCCode::OK;
    }

    RCCode addPointsToScan(const RCPointBuffer& points) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_add_points_code != RCCode::OK) return m_add_points_code;
        if (m_record->scans.empty()) return RCCode::Failed;
        // Points belong to the scan added last, which is why addScan has to come first. A second
        // call for the same scan replaces its points and does not append.
        m_record->scans.back().points = points;
        m_record->scans.back().has_points = true;
        return RCCode::OK;
    }

    void processScan(RCScanImportProgressCallback progress, RCScanImportCompletionCallback completion) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_record->process_calls;
        // Without a scan no callback is made, although the call has been counted.
        if (m_record->scans.empty()) return;
        // The thread keeps an index, not a reference, because a later addScan may reallocate the
        // vector of scans.
        const std::size_t index = m_record->scans.size() - 1;
        const RCString name = m_record->scans[index].metadata.name;
        const std::size_t total = m_record->scans.size();
        const RCCode result = m_scan_result_code;
        auto record = m_record;
        auto session_progress = m_progress;
        // The locals are captured by copy because they are gone once processScan returns. The new
        // thread waits at m_mutex until this call releases it.
        m_threads.emplace_back([=, this] {
            {
                // Held only for the flag. status_list() locks the same non-recursive mutex, and a
                // callback may call back into the session, so both have to run unlocked.
                std::lock_guard<std::mutex> l(m_mutex);
                record->scans[index].processed = true;
            }
            // Taken after the flag is set, so this scan already appears with progress 100 in the
            // list, while the scan callback reports 50 as its own progress.
            const auto statuses = status_list();
            if (progress) progress(RCIOStatus(50, statuses));
            if (session_progress)
                session_progress(RCIOStatus(static_cast<std::uint8_t>(100 * (index + 1) / total), statuses));
            if (completion) {
                RCScanImportStatus status;
                status.scanName = name;
                status.code = result;
                status.progress = 100;
                completion(status);
            }
        });
    }

    void waitTillFinished() override
    {
        // Makes a second waiter block until the first has joined. The first one has already taken
        // the threads out of m_threads, so without this lock the second would find none and return
        // too early.
        std::lock_guard<std::mutex> lock(m_wait_mutex);
        {
            std::lock_guard<std::mutex> l(m_mutex);
            ++m_record->wait_calls;
        }
        // Called after m_mutex is released, since the threads need that mutex to finish.
        join();
    }

    void endSession() override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Later calls have no effect, so the completion callback runs at most once per session.
        if (m_record->ended) return;
        m_record->ended = true;
        const RCCode result = m_session_result_code;
        auto completion = m_completion;
        // This thread does not wait for the scan threads, so the session's completion can arrive
        // before that of a scan. Callers who need the order wait before ending the session.
        m_threads.emplace_back([=, this] {
            if (completion) completion(result, status_list());
        });
    }

private:
    std::vector<RCScanImportStatus> status_list()
    {
        std::lock_guard<std::mutex> l(m_mutex);
        std::vector<RCScanImportStatus> list;
        for (const auto& s : m_record->scans) {
            RCScanImportStatus st;
            st.scanName = s.metadata.name;
            // Unprocessed scans report OK with progress 0. With scan_result_code Failed and only
            // the first of two scans processed, the list reads Failed at 100, then OK at 0.
            st.code = s.processed ? m_scan_result_code : RCCode::OK;
            st.progress = s.processed ? 100 : 0;
            list.push_back(st);
        }
        return list;
    }

    void join()
    {
        // Repeats until no threads are left, because a callback may start another one, for example
        // through endSession(), while the current batch is being joined.
        for (;;) {
            std::vector<std::thread> threads;
            {
                std::lock_guard<std::mutex> l(m_mutex);
                // The threads are moved out under the lock and joined outside it. Joining with
                // m_mutex held would deadlock with threads that still need it.
                threads.swap(m_threads);
            }
            if (threads.empty()) return;
            for (auto& t : threads) t.join();
        }
    }

    // Guards the record and the thread list within the session. Code that got the record from
    // FakeBackend::sessions() does not hold it, so it should read only after the session has
    // finished.
    std::mutex m_mutex;
    std::mutex m_wait_mutex;
    std::shared_ptr<FakeSessionRecord> m_record;
    RCCode m_add_scan_code, m_add_points_code, m_scan_result_code, m_session_result_code;
    RCProjectImportProgressCallback m_progress;
    RCProjectImportCompletionCallback m_completion;
    std::vector<std::thread> m_threads;
};

}  // namespace

FakeBackend::FakeBackend() : m_stats(std::make_shared<FakeStats>()) {}
FakeBackend::~FakeBackend() = default;

int FakeBackend::live_objects() { return g_live.load(); }

void FakeBackend::add_project(const std::string& path, FakeProjectData project)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Registering a path again replaces the entry for later loads. Projects already handed out
    // keep the data they were created with.
    m_projects[path] = std::make_shared<const FakeProjectData>(std::move(project));
}

void FakeBackend::add_scan(const std::string& path, FakeScanData scan)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_scans[path] = std::make_shared<const FakeScanData>(std::move(scan));
}

std::vector<std::shared_ptr<FakeSessionRecord>> FakeBackend::sessions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The list is a copy, but the records in it are shared, so they go on changing while their
    // sessions run.
    return m_sessions;
}

RCSharedPtr<RCProject> FakeBackend::loadProject(const RCString& path, RCFileAccess access, RCUserEdits userEdits,
                                                RCCode& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counted before the lookup, so loads of unknown paths are included.
    ++m_stats->project_loads;
    last_access = static_cast<int>(access);
    last_user_edits = static_cast<int>(userEdits);
    const auto it = m_projects.find(path.getString());
    if (it == m_projects.end()) {
        code = RCCode::Failed;
        return nullptr;
    }
    code = RCCode::OK;
    return std::make_shared<FakeProject>(it->second, m_stats);
}

RCSharedPtr<RCScan> FakeBackend::loadScan(const RCString& path, RCFileAccess access, RCCode& code)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_stats->scan_loads;
    last_access = static_cast<int>(access);
    // Searches only what add_scan registered. Scans inside a registered project are reached
    // through getScanAt().
    const auto it = m_scans.find(path.getString());
    if (it == m_scans.end()) {
        code = RCCode::Failed;
        return nullptr;
    }
    code = RCCode::OK;
    return std::make_shared<FakeScan>(it->second, m_stats);
}

RCSharedPtr<RCProjectImportSession> FakeBackend::initImportSession(const RCString& path, RCFileMode mode,
                                                                   RCCode& code,
                                                                   RCProjectImportProgressCallback progress,
                                                                   RCProjectImportCompletionCallback completion)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    code = init_code;
    // With session_on_failed_init set, the caller gets both a failure code and a session.
    // Otherwise a failed start returns null and leaves no record.
    if (init_code != RCCode::OK && !session_on_failed_init) return nullptr;
    auto record = std::make_shared<FakeSessionRecord>();
    record->path = path.getString();
    record->mode = static_cast<int>(mode);
    m_sessions.push_back(record);
    return std::make_shared<FakeSession>(record, *this, progress, completion);
}

}  // namespace Xol::ReCapSdk
