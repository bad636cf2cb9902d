/*
 * Turns georeferenced targets, panorama correspondences and the registration base plane into line,
 * marker, plane and label objects. The factories registered here wrap a data item in its render
 * object, whose uploadGL checks the thread, makes the GL context current, drops the earlier
 * content, collects vertices in local lists and hands each list over in one call, since adding
 * elements rebuilds the GPU buffer. The data is read during the upload, so a change to it shows
 * only after another uploadGL. Having nothing to draw still counts as success.
 */
#include "RenderObjects/RegistrationRenderObjects.h"

#include "Data/RenderObjectFactory.h"
#include "Geometry/VariantEntryMap.h"
#include "OpenGL/GLContextMap.h"
#include "OpenGL/TextRenderObject.h"
#include "RenderObjects/PrimitiveRenderObjects.h"
#include "ScanProject/GeoreferencedTarget.h"
#include "ScanProject/RegistrationElements.h"
#include "Utils/ColorPalette.h"
#include "Utils/UnitConverter.h"

#include <QColor>
#include <QString>

namespace Xol {

namespace {

// Palette bytes 0..255 become 0..1, so 51 gives 0.2; alpha is passed through. fixedColor must be a
// valid index into m_fixedColors.
Vec4f registrationColor(int fixedColor, float alpha)
{
    const Vec3uc c = ColorPalette::instance().m_fixedColors[size_t(fixedColor)];
    return Vec4f(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, alpha);
}

// Finish sums, midpoints and projections in double before this call: a float holds about seven
// digits, so near 1000000 neighbouring values are 0.0625 apart.
Vec3f registrationPoint(const Vec3d& p)
{
    return Vec3f(float(p[0]), float(p[1]), float(p[2]));
}

// Centres the label on the anchor with a line along x from 0.3 before it to 0.3 after it. Creating
// the texture needs a current GL context, which uploadGL provides before it calls this.
std::shared_ptr<LinePlaneAlignedTextRenderObject> registrationLabel(const Vec3d& anchor, const QString& text)
{
    const Vec3f l = registrationPoint(anchor);
    auto label = std::make_shared<LinePlaneAlignedTextRenderObject>(l, Vec3f(0.0f, 1.0f, 0.0f),
                                                                    l - Vec3f(0.3f, 0.0f, 0.0f),
                                                                    l + Vec3f(0.3f, 0.0f, 0.0f), true, 0.0f, true);
    label->createTexture();
    label->setText(text, QColor(255, 255, 255, 255), QStringLiteral("Sans"), 1024, 24, 500);
    return label;
}

}  // namespace

void registerRegistrationRenderObjectFactories()
{
    RenderObjectFactoryTable& table = RenderObjectFactoryTable::instance();
    // The cast from void* checks nothing, so the item under this entry must really be a
    // RegistrationBasePlane; the same holds for the list type of the panorama entry below.
    table.set(RegistrationBasePlaneEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
        return std::make_shared<RegistrationBasePlaneROS>(static_cast<RegistrationBasePlane*>(item));
    });
    table.set_drawable<GeoreferencedTargetVec, GeoreferencedTargetsROS>(GeoreferencedTargetsEntry);
    table.set(PanoCorrespondencesEntry, [](void* item) -> std::shared_ptr<RenderObjectBase> {
        return std::make_shared<PanoCorrespondencesROS>(static_cast<PanoCorrespondenceList*>(item));
    });
}

// --- GeoreferencedTargetsROS -------------------------------------------------------------

GeoreferencedTargetsROS::GeoreferencedTargetsROS(GeoreferencedTargetVec* targets)
    : RenderObjectBase(targets), m_targets(targets)
{
}

GeoreferencedTargetsROS::~GeoreferencedTargetsROS() = default;

bool GeoreferencedTargetsROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    GLContextMap::instance().makeCurrent();
    mp_markers.reset();
    mp_lines.reset();
    m_labels.clear();
    if (!m_targets)
        return true;
    const Vec4f red = registrationColor(11, 1.0f);
    const Vec4f green = registrationColor(9, 1.0f);
    std::vector<RenderVertex> markers;
    std::vector<RenderVertex> lines;
    for (const GeoreferencedTarget& target : m_targets->targets) {
        const Vec3d p = target.markerPosition;
        const double s = target.size();
        const QString name = QString::fromStdString(target.name());
        if (target.hasMarkerPosition)
            markers.emplace_back(registrationPoint(p), red, 6.0f);
        if (target.location) {
            const Vec3d r = locationPosition(*target.location);
            markers.emplace_back(registrationPoint(r), green, 6.0f);
            // A single detection gets no marker of its own. With three detections, two of them
            // with positions, two small markers and two lines from the location are added.
            if (target.detections.size() > 1)
                for (const TargetDetection& detection : target.detections) {
                    if (!detection.hasPosition)
                        continue;
                    markers.emplace_back(registrationPoint(detection.position), green, 3.0f);
                    lines.emplace_back(registrationPoint(r), green, 1.0f);
                    lines.emplace_back(registrationPoint(detection.position), green, 1.0f);
                }
            // Marker and location are joined and labelled with their distance only when less than
            // 1 unit apart; otherwise both markers stand without a name. For p = (0, 0, 0), r =
            // (0, 0, 0.4) and s = 0.2 the label sits at z = 0.2 + 0.15 = 0.35.
            if (target.hasMarkerPosition && (r - p).sqrnorm() < 1.0) {
                const Vec3d anchor = (p + r) * 0.5 + Vec3d(0.0, 0.0, 0.75 * s);
                const QString text =
                    name + QStringLiteral(" (\u2206=") +
                    QString::fromStdString(UnitConverter::instance()->format_length((p - r).norm(), 3)) +
                    QStringLiteral(")");
                m_labels.push_back(registrationLabel(anchor, text));
                lines.emplace_back(registrationPoint(r), green, 1.0f);
                lines.emplace_back(registrationPoint(p), red, 1.0f);
            }
        } else if (target.hasMarkerPosition) {
            // A target that is neither placed nor located has nothing to put its name at.
            m_labels.push_back(registrationLabel(p + Vec3d(0.0, 0.0, 0.75 * s), name));
        }
    }
    // Without vertices the pointer stays null, which is why updateGLPart tests it.
    if (!lines.empty()) {
        mp_lines = std::make_shared<LineRenderObject>();
        mp_lines->m_depthOffset = 0.1f;
        mp_lines->addLines(lines);
    }
    if (!markers.empty()) {
        mp_markers = std::make_shared<VertexRenderObject>();
        mp_markers->m_depthOffset = 0.06f;
        mp_markers->addVertices(markers);
    }
    return true;
}

// Any non-zero code shows the objects and zero hides them; only flags change. uploadGL builds new
// objects, so a state set here has to be set again after it.
bool GeoreferencedTargetsROS::updateGLPart(int code)
{
    checkThread();
    const bool visible = code != 0;
    if (mp_markers)
        mp_markers->m_visible = visible;
    if (mp_lines)
        mp_lines->m_visible = visible;
    for (const auto& label : m_labels)
        label->m_properties.m_visible = visible;
    return true;
}

// --- PanoCorrespondencesROS --------------------------------------------------------------

PanoCorrespondencesROS::PanoCorrespondencesROS(PanoCorrespondenceList* correspondences)
    : RenderObjectBase(nullptr),
      mp_rayTips(std::make_shared<VertexRenderObject>()),
      mp_points(std::make_shared<VertexRenderObject>()),
      mp_feet(std::make_shared<VertexRenderObject>()),
      mp_lines(std::make_shared<LineRenderObject>()),
      m_correspondences(correspondences)
{
}

PanoCorrespondencesROS::~PanoCorrespondencesROS() = default;

bool PanoCorrespondencesROS::uploadGL(const VariantEntryMap* parameters)
{
    checkThread();
    GLContextMap::instance().makeCurrent();
    // These objects are emptied, not replaced. If no vertices follow, the old GPU buffer remains,
    // but draw() skips an empty list.
    for (const auto& o : {mp_rayTips, mp_points, mp_feet})
        o->clear();
    mp_lines->clear();
    m_labels.clear();
    Matrix4x4 m;
    if (!parameters || !parameters->get_matrix4d("ModelMatrix", m))
        m.set_identity();
    // The translation column is the panorama centre, which is the origin when no ModelMatrix is
    // given.
    const Vec3d t(m(0, 3), m(1, 3), m(2, 3));
    std::vector<RenderVertex> tips, points, feet, lines;
    if (m_correspondences)
        for (const auto& base : m_correspondences->correspondences) {
            // The cast gives null for another kind of correspondence and for a null entry; both
            // are skipped.
            const auto* c = dynamic_cast<const PanoPointCorrespondence*>(base.get());
            if (!c || !c->valid || !c->visible)
                continue;
            const Vec4f color(c->color[0] / 255.0f, c->color[1] / 255.0f, c->color[2] / 255.0f, 1.0f);
            const float z = c->size;
            Vec3d w(0.0, 0.0, 0.0);
            // Only the 3x3 part is applied, as a direction must not be shifted. The result is not
            // normalised, so its length sets how far the ray tip lies from t.
            for (int r = 0; r < 3; ++r)
                for (int k = 0; k < 3; ++k)
                    w[r] += m(r, k) * double(c->direction[k]);
            // The point is used without m, so it must already be in the coordinates that m maps
            // to.
            const Vec3d q(c->point[0], c->point[1], c->point[2]);
            // A direction without length has its foot at the panorama centre.
            const double length = w.norm();
            // Foot of the perpendicular from q onto the line through t along w: t = (0, 0, 0), w =
            // (2, 0, 0), q = (3, 4, 0) give w * 6 / 4 = (3, 0, 0). It is not clamped, so it can
            // lie beyond the ray tip or behind t.
            const Vec3d f = length > 1e-8 ? t + w * ((q - t).dot(w) / (length * length)) : t;
            // Each drawn correspondence adds one vertex to each marker list and two segments.
            // Marker index k thus means the k-th drawn correspondence, not the k-th list entry,
            // and its segments are 2k and 2k + 1.
            tips.emplace_back(registrationPoint(t + w), color, z);
            feet.emplace_back(registrationPoint(f), color, z);
            points.emplace_back(registrationPoint(q), color, z);
            // Two segments: foot to point, and a stub along the ray that ends at the foot, with
            // the numbers above from (2.6, 0, 0) to (3, 0, 0).
            for (const Vec3d& v : {f, q, Vec3d(f - w * 0.2), f})
                lines.emplace_back(registrationPoint(v), color, z / 3.0f);
        }
    if (!lines.empty()) {
        mp_lines->m_depthOffset = 0.1f;
        mp_lines->addLines(lines);
    }
    const std::pair<VertexRenderObject*, std::vector<RenderVertex>*> markerSets[] = {
        {mp_rayTips.get(), &tips}, {mp_points.get(), &points}, {mp_feet.get(), &feet}};
    for (const auto& [object, list] : markerSets)
        if (!list->empty()) {
            object->m_depthOffset = 0.06f;
            object->addVertices(*list);
        }
    return true;
}

// --- RegistrationBasePlaneROS ------------------------------------------------------------

RegistrationBasePlaneROS::RegistrationBasePlaneROS(RegistrationBasePlane* plane)
    : RenderObjectBase(nullptr), m_plane(plane)
{
}

RegistrationBasePlaneROS::~RegistrationBasePlaneROS() = default;

bool RegistrationBasePlaneROS::uploadGL(const VariantEntryMap*)
{
    checkThread();
    GLContextMap::instance().makeCurrent();
    mp_plane.reset();
    mp_outline.reset();
    mp_corners.reset();
    mp_axis.reset();
    if (!m_plane || !m_plane->shown || m_plane->size < 1e-6)
        return true;
    // A new plane object brings its own grid texture, so each upload makes that texture again.
    mp_plane = std::make_shared<PlaneRenderObject>();
    mp_outline = std::make_shared<LineRenderObject>();
    mp_corners = std::make_shared<VertexRenderObject>();
    mp_axis = std::make_shared<LineRenderObject>();

    const float axisAlpha = m_plane->emphasizeAxis ? 0.6f : 0.2f;
    const float axisSize = m_plane->emphasizeAxis ? 6.0f : 4.0f;
    const float planeAlpha = m_plane->emphasizePlane ? 0.6f : 0.2f;
    const float lineSize = m_plane->emphasizePlane ? 6.0f : 4.0f;
    const Vec3d p = m_plane->position;
    const double s = m_plane->size;
    const Vec4f white = registrationColor(0, axisAlpha);
    const Vec4f red = registrationColor(5, 1.0f);
    const Vec4f green = registrationColor(9, 1.0f);

    std::vector<RenderVertex> axis = {{registrationPoint(p + Vec3d(0, 0, s)), white, axisSize},
                                      {registrationPoint(p - Vec3d(0, 0, s)), white, axisSize}};
    // A square of side s / 2 around p, parallel to x and y: p = (0, 0, 0) and s = 4 give corners
    // at -1 and 1.
    const double x0 = p[0] - s / 4, x1 = p[0] + s / 4, y0 = p[1] - s / 4, y1 = p[1] + s / 4, z = p[2];
    // The corners must follow each other round the square, because the loop below joins neighbours
    // and picks the colour by even or odd index.
    const Vec3f c[4] = {Vec3f(float(x0), float(y0), float(z)), Vec3f(float(x1), float(y0), float(z)),
                        Vec3f(float(x1), float(y1), float(z)), Vec3f(float(x0), float(y1), float(z))};
    std::vector<RenderVertex> outline;
    for (int i = 0; i < 4; ++i) {
        // Sides along x are red, sides along y green.
        const Vec4f& color = i % 2 == 0 ? red : green;
        outline.emplace_back(c[i], color, lineSize);
        // The modulo closes the outline: i = 3 joins c[3] to c[0].
        outline.emplace_back(c[(i + 1) % 4], color, lineSize);
    }
    // Corner markers are a tenth larger than the line width, 4.4 for a width of 4.
    std::vector<RenderVertex> corners;
    for (const Vec3f& corner : c)
        corners.emplace_back(corner, registrationColor(0, planeAlpha), 1.1f * lineSize);

    PlaneQuad quad;
    quad.frame.set_frame_from_normal(p, m_plane->normal, s / 2, s / 2, true);
    quad.color = registrationColor(0, planeAlpha);
    mp_plane->addPolygon(quad);
    mp_outline->addLines(outline);
    mp_corners->addVertices(corners);
    mp_axis->addLines(axis);
    return true;
}

}  // namespace Xol
