// The floor model as an XML project of an outside floor-plan design program: a fixed project
// with one floor and one design, the outer outline of every room and balcony as wall lines and
// the wall windows and doors as placed library objects. Plan metres with y pointing the other
// way; numbers in the "%g" form.

#include "FloorPlans/FloorPlanExport.h"
#include "Utils/LogStream.h"

#include "File/FileTools.h"
#include "Data/ArchitecturalElementProperties.h"
#include "FloorPlans/FloorAreaProperties.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "Geometry/Polygon2D.h"

#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace Xol {
namespace {

// Builds the whole document as text in memory and writes it in one go at the end. The area pass
// turns the outline of each usable area into wall lines; a second pass over the same element list
// turns windows and doors into objects. The order is fixed by the XML: the head ends inside an
// open lines array, the text between the passes closes it and opens the objects array, and the
// tail closes the rest. Both passes negate y and print their coordinates through the same number
// helper.
const char* const kFmlHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<project>\n"
    "<name>Projekt 19</name>\n"
    "<settings>{\"wallHeight\":280,\"wallSectionHeight\":280,\"wallThickness\":15,\"wallOuterThickness\":30,"
    "\"useMetric\":true,\"showGrid\":true,\"showDims\":true,\"showShortDims\":false,\"showAreaDims\":false,"
    "\"generateOuterDimension\":true,\"showDropShadows\":true,\"showObjects\":true,\"showFixtures\":true,"
    "\"showItemOutline\":true,\"showObjectColour\":true,\"showStructuralColour\":true,\"showFloorsBelow\":false,"
    "\"showSymbols\":true,\"showObjectMono\":false,\"showLights\":true,\"hideLightsOnPan\":false,"
    "\"useSection3D\":false,\"showLabels\":true,\"areaLabelOutline\":false,\"areaLabelLetterSpacing\":7,"
    "\"dimLineLabelHorizontal\":false,\"exportLabels3D\":false,\"showShadows3D\":true,\"exportOrtho3D\":false,"
    "\"visuals\":\"ALL\",\"showTexts\":true,\"arrowHeadType\":\"arrow\",\"northArrowRotation\":0,"
    "\"northArrowKind\":1,\"blueprintMode\":false,\"dimLineFont\":\"arial\",\"hideItemsAboveHeight\":122,"
    "\"hideItemsAbove\":false,\"xRayWalls\":true}</settings>\n"
    "<floors type=\"array\">\n"
    "<floor>\n"
    "<name>First floor</name>\n"
    "<level type=\"integer\">0</level>\n"
    "<height type=\"decimal\">2.8</height>\n"
    "<designs type=\"array\">\n"
    "<design version=\"2.0\">\n"
    "<name>First design</name>\n"
    "<settings>\n"
    "<areaLabelMultiplier>1</areaLabelMultiplier>\n"
    "<engineAutoDims>true</engineAutoDims>\n"
    "<engineAutoThickness>false</engineAutoThickness>\n"
    "<scaleMultiplierDimensions>1.5</scaleMultiplierDimensions>\n"
    "<scaleMultiplierComments>1</scaleMultiplierComments>\n"
    "<showCeilings3D>true</showCeilings3D>\n"
    "<minWallLength>4</minWallLength>\n"
    "</settings>\n"
    "<lines type=\"array\">\n";

// Closes, innermost first, the objects array opened between the two passes and then the elements
// kFmlHead left open. A change in the nesting of the head needs the matching change here.
const char* const kFmlTail = "</objects>\n</design>\n</designs>\n</floor>\n</floors>\n</project>\n";

// printf's "%g" in the C locale (whatever the process locale), negative zero included.
QByteArray fml_number(double value)
{
    // This case does occur: the export negates every y, so a point with y = 0 arrives here as
    // negative zero and is written as "-0".
    if (value == 0.0 && std::signbit(value))
        return QByteArrayLiteral("-0");
    // Six significant digits, not six decimals: 12.345678 becomes "12.3457", and large values
    // switch to exponent form, as 1234567 does to "1.23457e+06".
    return QByteArray::number(value, 'g', 6);
}

// Degrees in (-180, 180]; 0 for a vector shorter than 1e-12.
double fml_rotation(double x, double y)
{
    const double r = std::hypot(x, y);
    // Guards the division below. An element whose two corners coincide gets rotation 0 instead of
    // NaN.
    if (r < 1e-12)
        return 0.0;
    // Rounding can push x / r slightly past 1, where acos returns NaN, hence the clamp. acos
    // covers only 0 to 180 degrees, so the sign of y picks the half. For (0, -1) it gives 90, the
    // next step makes that 270 and the last one -90.
    double a = std::acos(std::clamp(x / r, -1.0, 1.0)) * 180.0 / M_PI;
    if (y < 0.0)
        a = 360.0 - a;
    // Exactly 180 stays as it is, which keeps the range open at -180 and closed at 180.
    if (a > 180.0)
        a -= 360.0;
    return a;
}

}  // namespace

bool export_floor_plan_fml(const FloorPlan& plan, const QString& path)
{
    // A plan without a floor model fails before the target file is opened.
    if (!plan.m_floorModel)
        return false;
    const FloorModel2D& model = *plan.m_floorModel;
    QSaveFile file(path);
    if (!open_save_file(file, QIODevice::WriteOnly | QIODevice::Text)) {
        LOG_ERROR("Could not write {}", path.toStdString());
        return false;
    }
    // The text is gathered here and not written piece by piece, so a single size check at the end
    // covers the complete document.
    QByteArray out(kFmlHead);

    // Declared outside the loop so that its storage can be reused from one area to the next.
    std::vector<Polygon2D> loops;
    for (std::size_t i = 0; i < model.m_architecturalInfos.size(); ++i) {
        const int areaId = model.m_architecturalInfos[i].area_id();
        // Elements with area id -1 belong to no area and give no outline.
        if (areaId == -1)
            continue;
        // Stays 0 when the id lies beyond the property list, the entry is null or the area is
        // neither room nor balcony. Such an area is still exported, with walls of thickness 0.
        double thickness = 0.0;
        // The order of the tests matters: the sign is checked before the cast to an unsigned
        // index, and the range before the entry is read.
        if (areaId >= 0 && std::size_t(areaId) < model.m_areaProperties.size() && model.m_areaProperties[std::size_t(areaId)]) {
            const FloorAreaProperties& area = *model.m_areaProperties[std::size_t(areaId)];
            if (dynamic_cast<const FloorRoomProperties*>(&area))
                thickness = plan.m_planSettings.outer_wall();
            else if (dynamic_cast<const FloorBalconyProperties*>(&area))
                thickness = plan.m_planSettings.balcony_outline();
        }
        LOG_DEBUG_STREAM("Adding area: " << i << std::endl);
        // An area without a usable polygon is skipped and does not make the export fail. The
        // emptiness test also protects the front() call below.
        if (!model.area_polygons(int(i), loops) || loops.empty())
            continue;
        // Only the outer outline: the design program has no holes in a room.
        const std::vector<Vec2f>& p = loops.front().points;
        // The modulo closes the outline: with four points, j = 3 joins p[3] back to p[0]. Four
        // points therefore give four lines, with no need to repeat the first point in the loop.
        for (std::size_t j = 0; j < p.size(); ++j) {
            const Vec2f& a = p[j];
            const Vec2f& b = p[(j + 1) % p.size()];
            // Flipping y mirrors the plan, so an outline that ran counter-clockwise comes out
            // clockwise.
            const QByteArray x1 = fml_number(a[0]), y1 = fml_number(-a[1]);
            const QByteArray x2 = fml_number(b[0]), y2 = fml_number(-b[1]);
            out += "<line>\n<type>default_wall</type>\n<points>";
            // Each wall is written twice, at the floor and at 2.8, the storey height given in
            // kFmlHead. From (1, 2) to (4, 2) this gives "1 -2 0 4 -2 0,1 -2 2.8 4 -2 2.8".
            out += x1 + ' ' + y1 + " 0 " + x2 + ' ' + y2 + " 0," + x1 + ' ' + y1 + " 2.8 " + x2 + ' ' + y2 + " 2.8";
            out += "</points>\n<color>#000000</color>\n<thickness>" + fml_number(thickness) +
                   "</thickness>\n<balance>1</balance>\n</line>\n";
        }
    }
    // Written even when no area gave a line, because the head has already opened the lines array.
    out += "</lines>\n<objects type=\"array\">\n";

    std::vector<int> corners;
    for (std::size_t i = 0; i < model.m_architecturalInfos.size(); ++i) {
        const ArchitecturalElementProperties& info = model.m_architecturalInfos[i];
        const int type = info.m_elementType;
        // Type 1 is exported as a window and type 2 as a door; other element types give no object.
        if (type != 1 && type != 2)
            continue;
        // Doors read corners 2 and 3, so fewer than four corners cannot be used.
        if (!model.element_rectangle(int(i), corners) || corners.size() < 4)
            continue;
        // Only windows are filtered by layer; a door is exported whatever its layer.
        if (type == 1 && info.layer_id() == 1)
            continue;
        double ax, ay, bx, by;
        // The two kinds take different edges of the rectangle: a window runs from corner 0 to 1, a
        // door from corner 2 to 3. The order of the two ends sets the direction and so the
        // rotation. Door corners are rounded to float first, so the width and angle of a door come
        // from single-precision values.
        if (type == 1) {
            std::tie(ax, ay) = model.vertex_position(corners[0]);
            std::tie(bx, by) = model.vertex_position(corners[1]);
        } else {
            const auto [px, py] = model.vertex_position(corners[2]);
            const auto [qx, qy] = model.vertex_position(corners[3]);
            ax = float(px);
            ay = float(py);
            bx = float(qx);
            by = float(qy);
        }
        // Must come before the centre and angle are worked out, since both are meant in the
        // flipped system. An edge from (0, 0) to (0, 2) becomes (0, 0) to (0, -2), which gives
        // centre (0, -1), width 2 and rotation -90.
        ay = -ay;
        by = -by;
        const double cx = 0.5 * (ax + bx), cy = 0.5 * (ay + by);
        const double width = std::hypot(ax - bx, ay - by);
        const double rotation = fml_rotation(bx - ax, by - ay);
        if (type == 2)
            LOG_DEBUG_STREAM(rotation << std::endl);
        const bool window = type == 1;
        out += "<object>\n";
        out += window ? "<asset refid=\"218\"/>\n<type>window</type>\n" : "<asset refid=\"200\"/>\n<type>door</type>\n";
        // Centre, width and rotation come from the model. The third coordinate and the other two
        // sizes are constants chosen by kind, so the real heights of an element do not reach the
        // file.
        out += "<points>" + fml_number(cx) + ' ' + fml_number(cy) + (window ? " 0.7" : " 0.0") + "</points>\n";
        out += "<size>" + fml_number(width) + " 0.15 " + (window ? "1.5" : "2.2") + "</size>\n";
        out += "<rotation>0 0 " + fml_number(rotation) + "</rotation>\n<mirrored>0 0 0</mirrored>\n</object>\n";
    }
    out += kFmlTail;
    // A short write is passed on as a failure flag, so the result depends on both the write and
    // the commit. QSaveFile writes to a temporary file and replaces the target only on commit.
    if (!commit_save_file(file, file.write(out) == out.size())) {
        LOG_ERROR("Could not write {}", path.toStdString());
        return false;
    }
    return true;
}

}  // namespace Xol
