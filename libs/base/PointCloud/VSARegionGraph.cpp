/*
 * Fits planes to groups of cloud points and keeps the adjacency graph between them, including its
 * binary file and the labels on the cloud. Regions hold point indices and a borrowed cloud
 * pointer, so the fitting, error and seed methods read positions and normals from the cloud at
 * call time. A loaded region has no cloud until the caller sets one. Merging and deleting only
 * mark nodes and edges, which keeps indices, and so labels, valid until remove_deleted renumbers
 * them. Labels and point lists mirror each other: assign_labels writes the first from the second,
 * collect_points_from_labels goes the other way.
 */
#include "PointCloud/VSARegionGraph.h"

#include "Utils/LogStream.h"

#include "Geometry/NormalGeometry.h"
#include "Geometry/VectorGeometry.h"
#include "PointCloud/PointData.h"
#include "PointCloud/StreamIO.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <span>

namespace Xol {

namespace {

constexpr std::int32_t kFileType = 1;
// Size of a node record without points, 65 bytes, and so the smallest one a file can hold; load
// divides by it to bound the node count.
constexpr std::int64_t kNodeFixedBytes = 6 * 8 + 8 + 1 + 8;
constexpr std::int64_t kEdgeBytes = 24;
constexpr std::uint64_t kStampMarker = 0x31504D4154535450ull;  // "PTSTAMP1"
constexpr std::int64_t kStampBytes = 24;

// 64-bit hash of a byte range in four interleaved lanes of 8-byte words (multiply-rotate
// rounds, then a MurmurHash3-style finish); fast enough to run over every load.
std::uint64_t hash_bytes(const unsigned char* data, std::size_t size)
{
    // These constants, the lane seeds and the order of the rounds all shape the fingerprint stored
    // in files. Changing one makes existing stamps stop matching unchanged points.
    constexpr std::uint64_t k1 = 0x9E3779B185EBCA87ull, k2 = 0xC2B2AE3D27D4EB4Full;
    auto round = [](std::uint64_t h, std::uint64_t w) {
        h += w * k2;
        h = (h << 31) | (h >> 33);
        return h * k1;
    };
    std::uint64_t lanes[4] = {k1 + k2, k2, 0, 0 - k1};
    // Copies through memcpy because the data need not be aligned for 8-byte reads.
    auto word = [&](std::size_t at) {
        std::uint64_t w;
        std::memcpy(&w, data + at, 8);
        return w;
    };
    // Full 32-byte blocks go to the lanes, then single words, then the rest. With size 45 that is
    // one block, one word at offset 32 and 5 tail bytes from offset 40.
    std::size_t i = 0;
    for (; i + 32 <= size; i += 32)
        for (int l = 0; l < 4; ++l) lanes[l] = round(lanes[l], word(i + 8 * std::size_t(l)));
    // Starting from the size separates inputs that differ only in trailing zero bytes, which the
    // zero-padded tail alone would not tell apart.
    std::uint64_t h = size;
    for (const std::uint64_t lane : lanes) h = round(h ^ lane, lane);
    for (; i + 8 <= size; i += 8) h = round(h, word(i));
    std::uint64_t tail = 0;
    std::memcpy(&tail, data + i, size - i);
    h = round(h, tail);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

using StreamIO::get;
using StreamIO::put;

}  // namespace

bool VSASplatRegion::write(std::ostream& out) const
{
    // Gathered into one array so that the record is six packed doubles whatever the layout of
    // Vec3d.
    const double plane[6] = {centroid[0], centroid[1], centroid[2], normal[0], normal[1], normal[2]};
    out.write(reinterpret_cast<const char*>(plane), sizeof(plane));
    put(out, seed);
    put(out, static_cast<std::uint8_t>(merged ? 1 : 0));
    put(out, static_cast<std::uint64_t>(points.size()));
    if (!points.empty())
        out.write(reinterpret_cast<const char*>(points.data()), std::streamsize(points.size() * sizeof(std::uint64_t)));
    return true;
}

bool VSASplatRegion::read(std::istream& in)
{
    double plane[6];
    in.read(reinterpret_cast<char*>(plane), sizeof(plane));
    if (!in || in.gcount() != std::streamsize(sizeof(plane))) return false;
    centroid = Vec3d(plane[0], plane[1], plane[2]);
    normal = Vec3d(plane[3], plane[4], plane[5]);
    std::uint8_t flag = 0;
    std::uint64_t count = 0;
    if (!get(in, seed) || !get(in, flag) || !get(in, count)) return false;
    merged = flag != 0;
    // Dividing the remaining bytes avoids the overflow that multiplying a huge count by 8 could
    // cause. With 20 bytes left, 20 / 8 = 2, so a count of 3 is refused. The failbit makes the
    // stream report the failure as a short read would.
    const std::int64_t left = StreamIO::remaining(in);
    if (left >= 0 && count > std::uint64_t(left) / sizeof(std::uint64_t)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    points.resize(count);
    if (count > 0) {
        const std::streamsize bytes = std::streamsize(count * sizeof(std::uint64_t));
        in.read(reinterpret_cast<char*>(points.data()), bytes);
        if (!in || in.gcount() != bytes) return false;
    }
    return true;
}

std::shared_ptr<GraphNodeBase> VSASplatRegion::create() const
{
    // The copy shares the cloud pointer with the original but has its own point list.
    return std::make_shared<VSASplatRegion>(*this);
}

namespace {

const std::vector<Vec3f>& checked_points(const PointData* cloud)
{
    // Throws the type that at() throws for a bad index, so callers handle a missing array and a
    // wrong point index alike.
    if (!cloud || !cloud->points()) throw std::out_of_range("VSASplatRegion: no cloud points");
    return *cloud->points();
}

const std::vector<Vec3f>& checked_normals(const PointData* cloud)
{
    if (!cloud || !cloud->normals()) throw std::out_of_range("VSASplatRegion: no cloud normals");
    return *cloud->normals();
}

Vec3d to_double(const Vec3f& v)
{
    return Vec3d(v[0], v[1], v[2]);
}

}  // namespace

double VSASplatRegion::distance_error(std::uint64_t h) const
{
    // The operator | is the dot product, so this is a true distance only for a unit normal. With
    // centroid (0,0,1) and normal (0,0,1), the point (5,5,3) gives 2.
    return std::fabs((to_double(checked_points(cloud).at(h)) - centroid) | normal);
}

double VSASplatRegion::normal_error(std::uint64_t h, bool unoriented) const
{
    // For unit normals the oriented error runs from 0 (same direction) over 1 (perpendicular) to 2
    // (opposite). Unoriented, an opposite normal counts as a perfect match with 0.
    const double d = to_double(checked_normals(cloud).at(h)) | normal;
    return 1.0 - (unoriented ? std::fabs(d) : d);
}

namespace {

// The covariance plane of the points of the lists, in list order; false, plane untouched, with
// at most two points or when the fit fails.
// Adds the points of the lists, in list order, to the running sums.
void add_to_fit(const PointData* cloud, std::span<const std::vector<std::uint64_t>* const> lists,
                std::uint64_t first, CovarianceAccumulator& acc, Vec3d& normal_sum)
{
    // `first` is skipped in every list, not once overall, so a non-zero value makes sense for a
    // single list. Floating-point sums depend on the order of addition; keeping list order is what
    // lets a continued fit reproduce a full one.
    const std::vector<Vec3f>& pts = checked_points(cloud);
    const std::vector<Vec3f>& nrm = checked_normals(cloud);
    for (const auto* list : lists)
        for (std::uint64_t k = first; k < list->size(); ++k) {
            const std::uint64_t i = (*list)[k];
            acc.add_point(to_double(pts.at(i)));
            normal_sum += to_double(nrm.at(i));
        }
}

// The plane of running sums over more than two points; false, plane untouched, when the fit
// fails.
bool plane_of_sums(const CovarianceAccumulator& acc, const Vec3d& normal_sum, Vec3d& centroid, Vec3d& normal)
{
    // A covariance matrix is symmetric, so mapping its data into Eigen's column-major type is
    // correct for either storage order.
    const Matrix3x3d cov = acc.covariance();
    Vec3d fitted;
    if (!plane_from_point_covariance_matrix(Eigen::Map<const Eigen::Matrix3d>(cov.data()), fitted, 1.0, 0.0))
        return false;
    // The outputs are written only after the fit has succeeded, which is how callers keep their
    // old plane on failure.
    centroid = acc.mean();
    normal = fitted;
    // A covariance fit leaves the sign of the normal open, so the points' normals decide it. When
    // they nearly cancel, as with equal numbers facing both ways, their sum gives no usable
    // direction and the fitted sign stays.
    if (normal_sum.norm() > 0.001 && (normal_sum | normal) < 0.0) normal = -normal;
    return true;
}

// The covariance plane of the points of the lists, in list order; false, plane untouched, with
// at most two points or when the fit fails.
bool fit_plane(const PointData* cloud, std::span<const std::vector<std::uint64_t>* const> lists, Vec3d& centroid,
               Vec3d& normal)
{
    std::uint64_t count = 0;
    for (const auto* list : lists) count += list->size();
    // Two points or fewer leave the plane undetermined. The lists are counted together, so three
    // lists of one point each are enough.
    if (count <= 2) return false;
    CovarianceAccumulator acc;
    Vec3d normal_sum(0.0, 0.0, 0.0);
    add_to_fit(cloud, lists, 0, acc, normal_sum);
    return plane_of_sums(acc, normal_sum, centroid, normal);
}

// cos 5 degrees with a margin far above the rounding of acos: a |cosine| above kAlignedSure
// is surely within 5 degrees, one below kAlignedNever surely not.
constexpr double kMaxSeedAngle = 0.08726646;  // 5 degrees
// The margins leave a narrow band around cos 5 degrees, about 0.99619, in which choose_seed still
// calls acos. A cosine of 0.999 or 0.99 is settled by comparison alone.
const double kAlignedSure = std::cos(kMaxSeedAngle) + 1e-9;
const double kAlignedNever = std::cos(kMaxSeedAngle) - 1e-9;

}  // namespace

bool VSASplatRegion::refit(std::vector<std::vector<std::uint64_t>>&& lists)
{
    // Taking the lists first empties the caller's vector even when the fit fails or throws. The
    // pointers collected below refer into `taken`, which must stay unchanged until fit_plane
    // returns.
    std::vector<std::vector<std::uint64_t>> taken(std::move(lists));
    lists.clear();
    std::vector<const std::vector<std::uint64_t>*> lists_in_order;
    for (const auto& list : taken) lists_in_order.push_back(&list);
    return fit_plane(cloud, lists_in_order, centroid, normal);
}

bool VSASplatRegion::refit_members()
{
    const std::vector<std::uint64_t>* const members[] = {&points};
    return fit_plane(cloud, members, centroid, normal);
}

bool VSASplatRegion::refit_members_continued(FitSums& sums)
{
    // Only the length is checked. That the first sums.count entries are still the same points,
    // with unchanged positions and normals, is up to the caller.
    if (sums.count > points.size()) throw std::logic_error("VSASplatRegion::refit_members_continued: list shrank");
    if (points.size() <= 2) return false;
    // Works on a copy so that a failed fit or an exception from a bad index leaves the caller's
    // sums usable. With sums.count 100 and 130 points, only entries 100 to 129 are added.
    FitSums grown = sums;
    const std::vector<std::uint64_t>* const members[] = {&points};
    add_to_fit(cloud, members, sums.count, grown.acc, grown.normal_sum);
    grown.count = points.size();
    if (!plane_of_sums(grown.acc, grown.normal_sum, centroid, normal)) return false;
    sums = grown;
    return true;
}

bool VSASplatRegion::choose_seed(bool use_normal_error, bool unoriented)
{
    // The old seed is kept when there are no points.
    if (points.empty()) return false;
    const std::vector<Vec3f>& nrm = checked_normals(cloud);
    bool have_aligned = false, have_any = false;
    double best_aligned = 0.0, best_any = 0.0;
    std::uint64_t seed_aligned = kNoSeed, seed_any = kNoSeed;
    for (const std::uint64_t p : points) {
        const double e = use_normal_error ? normal_error(p, unoriented) : distance_error(p);
        // Rounding can push the dot product of two unit vectors slightly above 1, where acos would
        // give NaN, hence the clamp. The alignment test takes the magnitude even when `unoriented`
        // is false, so a flipped normal still counts as aligned.
        const double c = std::min(std::fabs(to_double(nrm.at(p)) | normal), 1.0);
        // The angle only where the cosine does not settle it.
        const bool aligned = c > kAlignedSure || (!(c < kAlignedNever) && std::acos(c) < kMaxSeedAngle);
        // The strict comparison keeps the earlier point on equal errors, which makes the choice
        // depend on list order. The aligned and overall bests are tracked together so one pass is
        // enough.
        if (aligned && (!have_aligned || e < best_aligned)) {
            have_aligned = true;
            best_aligned = e;
            seed_aligned = p;
        }
        if (!have_any || e < best_any) {
            have_any = true;
            best_any = e;
            seed_any = p;
        }
    }
    seed = have_aligned ? seed_aligned : seed_any;
    return true;
}

double VSASplatRegion::extent_area() const
{
    const Vec3d& n = normal;
    // Picks the axis along which the normal is smallest, so that its projection into the plane is
    // not close to zero length and normalizes well. For normal (0,0,1) this gives axis 1, u =
    // (0,1,0) and v = (-1,0,0).
    int axis = 0;
    if (std::fabs(n[1]) > std::fabs(n[0]))
        axis = std::fabs(n[0]) < std::fabs(n[2]) ? 0 : 2;
    else
        axis = std::fabs(n[1]) < std::fabs(n[2]) ? 1 : 2;
    Vec3d u(0.0, 0.0, 0.0);
    u[axis] = 1.0;
    // Removes the part of the axis along the normal; this leaves an in-plane vector only when the
    // normal has unit length.
    u -= n[axis] * n;
    u.normalize();
    const Vec3d v = n % u;
    constexpr double kFloatMax = 3.4028234663852886e38;
    double s_min = kFloatMax, s_max = -kFloatMax, t_min = kFloatMax, t_max = -kFloatMax;
    if (!cloud || !cloud->points()) {
        LOG_ERROR_STREAM("Data Pointer invalid." << std::endl);
    } else {
        const std::vector<Vec3f>& pts = *cloud->points();
        for (const std::uint64_t i : points) {
            const Vec3d p = to_double(pts.at(i));
            const double s = u | p, t = v | p;
            s_min = std::min(s_min, s);
            s_max = std::max(s_max, s);
            t_min = std::min(t_min, t);
            t_max = std::max(t_max, t);
        }
    }
    // The rectangle is aligned to u and v, so it is not necessarily the smallest one around the
    // points. For the normal (0,0,1), points spanning 3 in x and 2 in y give 6.
    return (t_max - t_min) * (s_max - s_min);
}

bool VSASplatEdge::write(std::ostream& out) const
{
    // The base part goes first and the count last; read must follow the same order.
    GraphEdge::write(out);
    put(out, count);
    return true;
}

bool VSASplatEdge::read(std::istream& in)
{
    GraphEdge::read(in);
    // Checks the stream after the base part so that a short record is not continued with the
    // count.
    if (!in) return false;
    return get(in, count);
}

RegionGraphPointsStamp points_stamp(const PointData& cloud)
{
    RegionGraphPointsStamp stamp;
    stamp.point_count = cloud.size();
    const auto bytes_of = [](const auto* values) {
        // sizeof does not evaluate its operand, so the element access is harmless for an empty
        // vector.
        return std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(values->data()),
                                              values->size() * sizeof((*values)[0]));
    };
    std::span<const unsigned char> bytes;
    if (cloud.points())
        bytes = bytes_of(cloud.points());
    else if (cloud.points_d())
        bytes = bytes_of(cloud.points_d());
    // The hash covers exact bytes: reordered points or a position changed in its last bit give
    // another stamp, and so does the same cloud held in double instead of float.
    if (!bytes.empty()) stamp.fingerprint = hash_bytes(bytes.data(), bytes.size());
    return stamp;
}

template <class Node, class Edge>
bool VSARegionGraphT<Node, Edge>::load(const std::string& path, std::optional<RegionGraphPointsStamp>* stamp)
{
    // Reset before anything can fail, so that no early return leaves a stamp from a previous file.
    if (stamp) stamp->reset();
    this->nodes.clear();
    this->edges.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LOG_ERROR_STREAM("VSARegionGraphT::load() unable to open: " << path << std::endl);
        return false;
    }
    std::int32_t type = 0;
    if (!get(in, type)) {
        LOG_ERROR_STREAM("VSARegionGraphT::load() unable to read the file type: " << path << std::endl);
        return false;
    }
    if (type != kFileType) {
        LOG_ERROR_STREAM("VSARegionGraphT::load() unknown file_type: " << type << std::endl);
        return false;
    }
    std::uint64_t nodeCount = 0;
    if (!get(in, nodeCount)) return false;
    // Counts are only trusted as far as the file can hold them; a short file fails at the
    // record that comes up short.
    std::int64_t left = StreamIO::remaining(in);
    // With 650 bytes left at most 10 nodes fit, so a claimed count of a billion reserves room for
    // 10. When the remainder is unknown nothing is reserved and the vector grows as records
    // arrive.
    this->nodes.reserve(left >= 0 ? std::min<std::uint64_t>(nodeCount, std::uint64_t(left / kNodeFixedBytes)) : 0);
    for (std::uint64_t i = 0; i < nodeCount; ++i) {
        auto node = std::make_shared<Node>();
        if (!node->read(in)) {
            LOG_ERROR_STREAM("VSARegionGraphT::load() failed to read node: " << i << std::endl);
            return false;
        }
        this->nodes.push_back(std::move(node));
    }
    std::uint64_t edgeCount = 0;
    if (!get(in, edgeCount)) return false;
    left = StreamIO::remaining(in);
    this->edges.reserve(left >= 0 ? std::min<std::uint64_t>(edgeCount, std::uint64_t(left / kEdgeBytes)) : 0);
    for (std::uint64_t i = 0; i < edgeCount; ++i) {
        Edge edge;
        if (!edge.read(in)) {
            LOG_ERROR_STREAM("VSARegionGraphT::load() failed to write edge: " << i << std::endl);
            return false;
        }
        // Must come before add_edge, which enters the edge into the edge sets of both end nodes.
        if (edge[0] >= nodeCount || edge[1] >= nodeCount) {
            LOG_ERROR_STREAM("VSARegionGraphT::load() edge " << i << " names a missing node: " << edge[0] << " "
                      << edge[1] << std::endl);
            return false;
        }
        this->add_edge(edge);
    }
    if (in.bad()) return false;
    // The points stamp of newer files; other trailing bytes are left alone, as before.
    std::uint64_t marker = 0;
    RegionGraphPointsStamp read;
    // The stamp is handed out only when all three values were read. A missing or foreign trailer
    // does not fail the load, since nodes and edges are complete by now.
    if (stamp && StreamIO::remaining(in) >= kStampBytes && get(in, marker) && marker == kStampMarker &&
        get(in, read.point_count) && get(in, read.fingerprint))
        *stamp = read;
    return true;
}

template <class Node, class Edge>
bool VSARegionGraphT<Node, Edge>::save(const std::string& path, const RegionGraphPointsStamp* stamp) const
{
    namespace fs = std::filesystem;
    const fs::path target(path);
    fs::path temp = target;
    // The temporary file lies in the target's directory, so the final rename stays on one file
    // system and need not copy.
    temp += ".saving";
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) {
        LOG_ERROR_STREAM("VSARegionGraphT::save() unable to open: " << path << std::endl);
        return false;
    }
    // Closes the stream before removing the file, because Windows refuses to delete an open one.
    // The error_code overload keeps a failed removal from throwing.
    auto fail = [&](const char* what, std::uint64_t index) {
        out.close();
        std::error_code ec;
        fs::remove(temp, ec);
        LOG_ERROR_STREAM(what << index << std::endl);
        return false;
    };
    put(out, kFileType);
    put(out, static_cast<std::uint64_t>(this->nodes.size()));
    // A null node fails the save: skipping it would shift the indices that edges and labels refer
    // to.
    for (std::uint64_t i = 0; i < this->nodes.size(); ++i)
        if (!this->nodes[i] || !this->nodes[i]->write(out) || !out)
            return fail("VSARegionGraphT::save() failed to write node: ", i);
    put(out, static_cast<std::uint64_t>(this->edges.size()));
    for (std::uint64_t i = 0; i < this->edges.size(); ++i)
        if (!this->edges[i].write(out) || !out) return fail("VSARegionGraphT::save() failed to write edge: ", i);
    if (stamp) {
        put(out, kStampMarker);
        put(out, stamp->point_count);
        put(out, stamp->fingerprint);
    }
    // Buffered data may hit a full disk only here, so the stream is tested after the flush and
    // again after the close, before the old file is replaced.
    out.flush();
    const bool good = bool(out);
    out.close();
    std::error_code ec;
    if (!good || out.fail()) {
        fs::remove(temp, ec);
        LOG_ERROR_STREAM("VSARegionGraphT::save() unable to write: " << path << std::endl);
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        fs::remove(temp, ec);
        LOG_ERROR_STREAM("VSARegionGraphT::save() unable to open: " << path << std::endl);
        return false;
    }
    return true;
}

template <class Node, class Edge>
void VSARegionGraphT<Node, Edge>::get_node_colors(std::vector<int>& colors, std::uint64_t& classCount) const
{
    const std::uint64_t n = this->nodes.size();
    colors.assign(n, -1);
    // Node 0 has no earlier neighbour and takes class 0. For a triangle 0, 1, 2 with node 3 joined
    // only to 2, the classes are 0, 1, 2, 0 and classCount is 3. Deleted marks are not considered.
    if (n > 0) colors[0] = 0;
    // At most n - 1 classes can be taken when a node is coloured, so the search for a free one
    // ends inside these n + 1 entries.
    std::vector<char> used(n + 1, 0);
    std::vector<int> touched;
    for (std::uint64_t j = 1; j < n; ++j) {
        touched.clear();
        for (const std::uint64_t id : this->nodes[j]->edges) {
            if (id >= this->edges.size()) continue;
            const Edge& e = this->edges[id];
            if (e[0] != j && e[1] != j) continue;
            const std::uint64_t other = e.other_node(j);
            if (other >= n) continue;
            // A neighbour later in node order still has -1 and sets no limit; it will avoid this
            // node's class when its own turn comes.
            const int c = colors[other];
            if (c >= 0 && std::uint64_t(c) < used.size() && !used[c]) {
                used[c] = 1;
                touched.push_back(c);
            }
        }
        int c = 0;
        while (used[c]) ++c;
        colors[j] = c;
        // Clears only the entries set for this node, so the cost follows its number of neighbours
        // rather than n.
        for (const int t : touched) used[t] = 0;
    }
    int largest = -1;
    for (const int c : colors) largest = std::max(largest, c);
    classCount = std::uint64_t(largest + 1);
    std::uint64_t same = 0;
    for (const Edge& e : this->edges)
        if (e[0] < n && e[1] < n && colors[e[0]] == colors[e[1]]) ++same;
    LOG_DEBUG_STREAM("get_node_colors" << std::endl
                     << "\tused colors              : " << classCount << std::endl
                     << "\tneighbors with same color: " << same << std::endl);
}

// The template's members are defined in this source file, so other sources can link them only for
// the types instantiated here. A new node and edge pair needs its own line.
template class VSARegionGraphT<VSASplatRegion, VSASplatEdge>;

bool VSARegionGraph::assign_labels(PointData& cloud) const
{
    bool allValid = true;
    // Adds the labels when missing, which the dereference below relies on.
    cloud.request_labels();
    std::vector<int>& labels = *cloud.labels();
    std::fill(labels.begin(), labels.end(), -1);
    const std::uint64_t count = labels.size();
    for (std::uint64_t r = 0; r < nodes.size(); ++r) {
        if (!nodes[r]) continue;
        for (const std::uint64_t p : nodes[r]->points)
            if (p < count)
                labels[p] = int(r);
            else
                allValid = false;
    }
    return allValid;
}

bool VSARegionGraph::merge_nodes(std::uint64_t a, std::uint64_t b)
{
    // find_edge reports a missing edge by an index at or past the end. Only the graph structure
    // changes in this method: b's points and plane are not carried into a, so that is left to the
    // caller.
    const std::uint64_t joining = find_edge(VSASplatEdge(a, b));
    if (joining >= edges.size() || edges[joining].deleted) return false;
    // add_edge may grow b's own set (never with an edge touching b), so walk a copy.
    const std::set<std::uint64_t> incident = nodes[b]->edges;
    for (const std::uint64_t id : incident) {
        if (id >= edges.size() || edges[id].deleted) continue;
        VSASplatEdge& e = edges[id];
        // An edge listed by b without touching it means the edge sets are inconsistent; the graph
        // is dumped to the log and the edge retired.
        if (e.first() != b && e.second() != b) {
            print();
            e.deleted = true;
            continue;
        }
        const std::uint64_t n = e.other_node(b);
        // Everything needed from `e` is done before add_edge, which may reallocate the edge vector
        // and leave the reference dangling. Merging 2 into 1 with edges 1-2, 2-3, 2-4 and 1-3
        // deletes the first three, keeps 1-3 and adds 1-4.
        e.deleted = true;
        if (n != a && find_edge(VSASplatEdge(n, a)) >= edges.size()) add_edge(VSASplatEdge(n, a, 1));
    }
    delete_node(b);
    return true;
}

void VSARegionGraph::delete_node(std::uint64_t i)
{
    if (i >= nodes.size() || !nodes[i]) return;
    // The node stays in place with its points, so other indices do not move until remove_deleted
    // runs.
    nodes[i]->deleted = true;
    for (const std::uint64_t id : nodes[i]->edges)
        if (id < edges.size()) edges[id].deleted = true;
}

void VSARegionGraph::delete_all_edges()
{
    for (auto& e : edges) e.deleted = true;
}

void VSARegionGraph::print(std::ostream& out) const
{
    out << "Edges: \n";
    for (std::uint64_t i = 0; i < edges.size(); ++i) {
        out << i << ": ( " << edges[i].first() << ", " << edges[i].second() << " )";
        if (edges[i].deleted) out << " (deleted)";
        out << '\n';
    }
    out << "Nodes: \n";
    for (std::uint64_t i = 0; i < nodes.size(); ++i) {
        out << i;
        if (nodes[i] && nodes[i]->deleted) out << " (deleted)";
        out << '\n';
        if (!nodes[i]) continue;
        for (const std::uint64_t id : nodes[i]->edges) {
            // The node count serves as an impossible index, printed when the edge id is out of
            // range or the edge does not touch this node.
            std::uint64_t other = nodes.size();
            const bool inRange = id < edges.size();
            if (inRange && (edges[id].first() == i || edges[id].second() == i)) other = edges[id].other_node(i);
            out << "\xE2\x94\x94" << "- " << other << " / " << id;
            if (inRange && edges[id].deleted) out << " (deleted)";
            out << '\n';
        }
    }
    out.flush();
}

void VSARegionGraph::print() const
{
    // Skips building the text when it would not be logged. The dump is then split so that each
    // line becomes its own log entry.
    if (!Logging::enabled(1)) return;
    std::ostringstream out;
    print(out);
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) LOG_DEBUG_STREAM(line << std::endl);
}

bool VSARegionGraph::count_region_points(const PointData& cloud, std::vector<std::uint64_t>& counts) const
{
    counts.assign(nodes.size(), 0);
    const std::vector<int>* labels = cloud.labels();
    // Without labels the counts are all zero and the result is still true, as no label names a
    // missing region.
    if (!labels) return true;
    for (const int label : *labels) {
        if (label < 0) continue;
        // Stops at the first bad label, so on false the counts cover only the points before it.
        if (std::uint64_t(label) >= nodes.size()) return false;
        ++counts[label];
    }
    return true;
}

void VSARegionGraph::collect_points_from_labels(const PointData& cloud)
{
    std::vector<std::uint64_t> counts;
    // The result can be ignored because the counts only size the reservations; counts cut short by
    // a bad label cost reallocations, not points.
    count_region_points(cloud, counts);
    for (std::uint64_t r = 0; r < nodes.size(); ++r) {
        if (!nodes[r]) continue;
        nodes[r]->points.clear();
        nodes[r]->points.reserve(counts[r]);
    }
    const std::vector<int>* labels = cloud.labels();
    // The lists have already been cleared, so a cloud without labels leaves every region empty.
    if (!labels) return;
    // Labels 1, -1, 0, 1 give node 0 the list {2} and node 1 the list {0, 3}. Nodes marked deleted
    // are filled like the others.
    for (std::uint64_t i = 0; i < labels->size(); ++i) {
        const int label = (*labels)[i];
        if (label >= 0 && std::uint64_t(label) < nodes.size() && nodes[label]) nodes[label]->points.push_back(i);
    }
}

}  // namespace Xol
