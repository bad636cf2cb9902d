// The plan sheet: paper and its shadow, scale bar, scale text and legend; one label per area;
// the dashed section outlines of the rooms; the contour points drawn as raster tiles; and the
// plan's stored bounds from a point cloud.

#include "Data/UserLabels.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlan.h"
#include "PointCloud/PointData.h"
#include "Utils/LogStream.h"
#include "Utils/UnitConverter.h"

#include <QCoreApplication>
#include <QFont>
#include <QGraphicsPathItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsRectItem>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainterPath>
#include <QPen>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <limits>
#include <map>

namespace Xol {

namespace {

QString sheet_tr(const char* text)
{
    return QCoreApplication::translate("FloorPlan", text);
}

QPen sheet_dashed_pen(const QColor& color)
{
    QPen pen(QBrush(color), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    pen.setDashPattern({5.0, 5.0});
    return pen;
}

QFont sheet_font(float pixels, bool bold)
{
    QFont font;
    // Qt refuses pixel sizes below 1.
    font.setPixelSize(std::max(1, int(pixels + 0.5f)));
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

constexpr const char* kSheetLegendRows[3] = {QT_TRANSLATE_NOOP("FloorPlan", "1m contour"),
                                             QT_TRANSLATE_NOOP("FloorPlan", "2m contour"),
                                             QT_TRANSLATE_NOOP("FloorPlan", "Ceiling contour")};

}  // namespace

void FloorPlan::update_paper(bool withPaper)
{
    if (!m_floorModel)
        return;
    m_paperItems.remove_from_scene();
    const SceneToSvgTransform& T = m_sceneToSvg;
    const double s = T.scale_denominator();
    const QBrush white(Qt::white), black(Qt::black);
    const QPen thinPen(black, T.svg_length(0.01f), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const QPen sheetPen(black, 6.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    const auto map = [&T](double x, double y) { return T.to_svg(Vec2f(float(x), float(y))); };

    Vec3d min, max;
    bounds(min, max, false);
    const Vec3d C = 0.5 * (min + max);
    const Vec3d V = 1.75 * (max - min);
    auto sceneSize = T.to_svg_vector(Vec2f(float(V[0]), float(V[1])));
    const QPointF P = map(C[0], C[1]);

    if (withPaper) {
        LOG_DEBUG_STREAM("adding paper background" << std::endl);
        // A format name getPaperSize does not know leaves the default format's sheet.
        double w = 0.21, h = 0.297;
        m_planSettings.getPaperSize(w, h);
        const auto [sw, sh] = T.to_svg_vector(Vec2f(float(w * s), float(h * s)));
        const double W = std::abs(sw), H = std::abs(sh);
        auto* shadow = new QGraphicsRectItem(P.x() - W / 2 + 20, P.y() - H / 2 + 20, W, H);
        shadow->setPen(QPen());
        shadow->setBrush(black);
        m_paperItems.add_shape_item(shadow);
        auto* sheet = new QGraphicsRectItem(P.x() - W / 2, P.y() - H / 2, W, H);
        sheet->setPen(sheetPen);
        sheet->setBrush(white);
        m_paperItems.add_shape_item(sheet);
        sceneSize = T.to_svg_vector(Vec2f(float(1.25 * w * s), float(1.25 * h * s)));
    }
    const double sceneW = std::abs(sceneSize.first), sceneH = std::abs(sceneSize.second);
    m_scene.setSceneRect(P.x() - sceneW / 2, P.y() - sceneH / 2, sceneW, sceneH);

    // Scale bar: k segments of one grid step, alternately black and white, labelled below.
    const Units::GridScale grid = UnitConverter::instance()->grid_scale();
    const double g = grid.step;
    const int k = int(4.0 / g + 0.5);
    const double L = m_planSettings.scale_label_size();
    const QFont normal = sheet_font(T.svg_length(float(L)), false);
    const QFont bold = sheet_font(T.svg_length(float(L)), true);
    const double x0 = float(max[0] - k * g - 0.5);
    const double y0 = float(min[1] - 2.0);
    const auto text_item = [&](const QString& text, const QFont& font) {
        auto* item = new QGraphicsTextItem(text);
        item->setFont(font);
        item->setDefaultTextColor(Qt::black);
        return item;
    };
    for (int j = 0; j <= k; ++j) {
        if (j < k) {
            const QRectF r = QRectF(map(x0 + j * g, y0), map(x0 + (j + 1) * g, y0 + 0.1)).normalized();
            auto* segment = new QGraphicsRectItem(r);
            segment->setPen(thinPen);
            segment->setBrush(j % 2 == 0 ? black : white);
            segment->setData(kLegendItemDataKey, 1);
            segment->setFlag(QGraphicsItem::ItemIsSelectable, true);
            m_paperItems.add_shape_item(segment);
        }
        QString label = QString::asprintf("%d", j);
        if (j == k)
            label += " " + QString::fromStdString(grid.symbol);
        auto* tick = text_item(label, normal);
        const double tw = T.scene_length(float(tick->boundingRect().width()));
        tick->setPos(map(x0 + j * g - tw / 2, y0 - 0.25 * L));
        m_paperItems.add_text_item(tick);
    }

    auto* scale = text_item(sheet_tr(QT_TRANSLATE_NOOP("FloorPlan", "Scale")) + QString::asprintf(" 1:%d", int(s + 0.5)), bold);
    const double sw = T.scene_length(float(scale->boundingRect().width()));
    scale->setPos(map(x0 + k * g / 2 - sw / 2, y0 + 2 * L + 0.1));
    scale->setData(kLegendItemDataKey, 1);
    scale->setFlag(QGraphicsItem::ItemIsSelectable, true);
    m_paperItems.add_text_item(scale);

    // Legend: one row per shown section outline, its dashed pen left and right of the text.
    double o = 2 * L;
    const FloorPlanSettings::Flag shown[3] = {FloorPlanSettings::Show1mArea, FloorPlanSettings::Show2mArea,
                                              FloorPlanSettings::ShowCeilingArea};
    for (int j = 0; j < 3; ++j) {
        if (!m_planSettings.flag(shown[j]))
            continue;
        const QPen pen = sheet_dashed_pen(m_planSettings.contour_color(j));
        auto* row = text_item(sheet_tr(kSheetLegendRows[j]), normal);
        const QRectF box = row->boundingRect();
        const double tw = T.scene_length(float(box.width())), th = T.scene_length(float(box.height()));
        const double m = k * g / 2 - tw / 2;
        row->setPos(map(x0 + m, y0 - o));
        m_paperItems.add_text_item(row);
        const double yl = y0 - o - th / 2;
        for (const auto& [a, b] : {std::pair<double, double>{x0, x0 + m - th / 2},
                                   std::pair<double, double>{x0 + k * g, x0 + k * g - m + th / 2}}) {
            auto* line = new QGraphicsLineItem(QLineF(map(a, yl), map(b, yl)));
            line->setPen(pen);
            m_paperItems.add_line_item(line);
        }
        o += 1.5 * L;
    }

    // Without the sheet the scene is the drawing's own extent: it holds the scale bar, the
    // scale text and the legend too (they lie 2 m below the box, outside 1.75 times a
    // shallow box), with a margin of one label size.
    if (!withPaper) {
        QRectF rect = m_scene.sceneRect();
        const qreal margin = T.svg_length(float(L));
        const auto hold = [&](const QGraphicsItem* item) {
            rect |= item->sceneBoundingRect().adjusted(-margin, -margin, margin, margin);
        };
        std::for_each(m_paperItems.m_textItems.begin(), m_paperItems.m_textItems.end(), hold);
        std::for_each(m_paperItems.m_shapeItems.begin(), m_paperItems.m_shapeItems.end(), hold);
        std::for_each(m_paperItems.m_lineItems.begin(), m_paperItems.m_lineItems.end(), hold);
        m_scene.setSceneRect(rect);
    }
}

void FloorPlan::update_text_stamps()
{
    if (!m_floorModel)
        return;
    m_textStamps.clear();
    for (std::size_t i = 0; i < m_floorModel->m_areaProperties.size(); ++i) {
        m_textStamps.push_back(std::make_shared<TextStamp>(&m_scene));
        update_room_label(int(i));
    }
}

void FloorPlan::update_room_label(int area)
{
    if (!m_floorModel || area < 0 || std::size_t(area) >= m_floorModel->m_areaProperties.size() ||
        std::size_t(area) >= m_textStamps.size() || !m_textStamps[std::size_t(area)])
        return;
    TextStamp& stamp = *m_textStamps[std::size_t(area)];
    stamp.remove_from_scene();
    FloorAreaProperties* properties = m_floorModel->m_areaProperties[std::size_t(area)].get();
    if (!properties)
        return;
    double d = m_planSettings.room_label_size();
    if (properties->m_stamp.contains("CustomFontSizeInMM")) {
        double custom = 0.0;
        d = properties->m_stamp.get_double("CustomFontSizeInMM", custom) ? custom : -1.0;
    }
    const SceneToSvgTransform& T = m_sceneToSvg;
    const QFont normal = sheet_font(T.svg_length(float(d)), false);
    const QFont bold = sheet_font(T.svg_length(float(d)), true);

    QString title;
    QStringList lines;
    if (!area_label(area, title, lines, true))
        return;
    double anchor[2] = {0.0, 0.0};
    if (!properties->m_properties.get_fixed_array("LabelAnchor", anchor, 2))
        anchor[0] = anchor[1] = 0.0;
    const auto map = [&T](double x, double y) { return T.to_svg(Vec2f(float(x), float(y))); };

    std::vector<std::pair<QGraphicsTextItem*, QPointF>> items;
    auto* titleItem = new QGraphicsTextItem(title);
    titleItem->setFont(bold);
    titleItem->setDefaultTextColor(Qt::black);
    titleItem->setData(kAreaPropertiesItemDataKey, QVariant::fromValue(static_cast<void*>(properties)));
    titleItem->setData(kAreaIndexItemDataKey, area);
    titleItem->setFlag(QGraphicsItem::ItemIsSelectable, true);
    items.emplace_back(titleItem, map(anchor[0], anchor[1] + 2.25 * d));
    for (int i = 0; i < lines.size(); ++i) {
        auto* line = new QGraphicsTextItem(lines[i]);
        line->setFont(normal);
        line->setDefaultTextColor(Qt::black);
        items.emplace_back(line, map(anchor[0], anchor[1] + 2.25 * d - 1.5 * d * (i + 1)));
    }
    double t = 0.0;
    for (const auto& [item, ref] : items)
        t = std::max(t, item->boundingRect().width());
    for (const auto& [item, ref] : items) {
        item->setPos(ref - QPointF(t / 2, 0));
        stamp.add_text_item(item);
    }
}

void FloorPlan::update_area_labels(const UserLabelMap* labels)
{
    if (!m_floorModel)
        return;
    for (std::size_t i = 0; i < m_floorModel->m_areaProperties.size(); ++i) {
        FloorAreaProperties* properties = m_floorModel->m_areaProperties[i].get();
        if (!properties)
            continue;
        std::string name = QString::asprintf("Area_%03d", int(i + 1)).toStdString();
        if (labels) {
            if (const UserLabel* label = labels->find(properties->label_hash()))
                name = label->get_label();
        }
        properties->m_name = name;
    }
}

void FloorPlan::update_section_areas(int section)
{
    if (section < 0 || section > 2)
        return;
    FloorPlanGraphicsScene::TrackedGraphicsItems& group = m_contourLines[std::size_t(section)];
    group.remove_from_scene();
    if (!m_floorModel)
        return;
    const QPen pen = sheet_dashed_pen(m_planSettings.contour_color(section));
    const bool slopedOnly = m_planSettings.flag(FloorPlanSettings::ShowSlopingRoofLines);
    std::vector<std::vector<int>> runs;
    for (const auto& area : m_floorModel->m_areaProperties) {
        const auto* room = dynamic_cast<const FloorRoomProperties*>(area.get());
        if (!room || std::size_t(section) >= room->m_sections.size())
            continue;
        room->section_contours(slopedOnly, section, runs, 0.1);
        const RectifyableMesh& projected = room->m_sections[std::size_t(section)].projectedMesh;
        for (const std::vector<int>& run : runs) {
            QPainterPath path;
            bool started = false;
            for (const int v : run) {
                if (v < 0 || std::size_t(v) >= projected.n_vertices())
                    continue;
                const Vec3d& p = projected.point(OpenMesh::VertexHandle(v));
                const QPointF q = m_sceneToSvg.to_svg(Vec2f(float(p[0]), float(p[1])));
                if (started) {
                    path.lineTo(q);
                } else {
                    path.moveTo(q);
                    started = true;
                }
            }
            auto* item = new QGraphicsPathItem(path);
            item->setPen(pen);
            item->setBrush(Qt::NoBrush);
            group.add_line_item(item);
        }
    }
}

void FloorPlan::update_contour_points(int section)
{
    if (section < 0 || section > 2)
        return;
    ContourPoints& group = m_contourPoints[std::size_t(section)];
    group.remove_from_scene();
    if (!m_floorModel)
        return;
    QColor color = m_planSettings.contour_color(section);
    color.setAlpha(128);
    // The tiles are kept premultiplied, the pixmaps' own format, so no conversion is needed.
    const QRgb value = qPremultiply(color.rgba());
    const float c = m_sceneToSvg.svg_length(5.0f);
    constexpr int kCell = 500;
    constexpr float kIntLimit = float(std::numeric_limits<int>::max() / 2);

    std::map<std::pair<int, int>, QImage> cells;
    std::pair<int, int> lastKey{0, 0};
    QImage* last = nullptr;
    bool capped = false;
    for (const Vec2f& p : group.m_points) {
        const QPointF P = m_sceneToSvg.to_svg(p);
        const float px = float(P.x()), py = float(P.y());
        const float fi = std::floor(px / c + 0.5f), fj = std::floor(py / c + 0.5f);
        // Points that are not finite or whose cell index leaves the int range are skipped.
        if (!std::isfinite(fi) || !std::isfinite(fj) || std::abs(fi) > kIntLimit || std::abs(fj) > kIntLimit)
            continue;
        const int i = int(fi), j = int(fj);
        const float cornerX = i * c - c / 2, cornerY = j * c - c / 2;
        if (!last || lastKey != std::make_pair(i, j)) {
            auto it = cells.find({i, j});
            if (it == cells.end()) {
                if (cells.size() >= m_maxContourCells) {
                    capped = true;
                    continue;
                }
                QImage image(kCell, kCell, QImage::Format_ARGB32_Premultiplied);
                image.fill(Qt::transparent);
                it = cells.emplace(std::make_pair(i, j), std::move(image)).first;
            }
            lastKey = {i, j};
            last = &it->second;
        }
        const int x = std::clamp(int(499.0f * (px - cornerX) / c + 0.5f), 0, 499);
        const int y = std::clamp(int(499.0f * (py - cornerY) / c + 0.5f), 0, 499);
        reinterpret_cast<QRgb*>(last->scanLine(y))[x] = value;
    }
    if (capped)
        LOG_WARNING("update_contour_points: more than {} cells; points beyond them left out", m_maxContourCells);
    for (const auto& [index, image] : cells) {
        auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
        item->setScale(c / kCell);
        item->setPos(index.first * c - c / 2, index.second * c - c / 2);
        group.add_shape_item(item);
    }
    LOG_DEBUG_STREAM("Added " << section + 1 << "m contour points. Created " << cells.size() << " cells from "
              << group.m_points.size() << " points." << std::endl);
}

void FloorPlan::update_bounds_from_points(const PointData& cloud)
{
    if (!m_floorModel)
        return;
    m_boundsMin = Vec3d(kEmptyBound, kEmptyBound, kEmptyBound);
    m_boundsMax = -m_boundsMin;
    const PlaneFrame& plane = m_floorModel->base_plane();
    const auto* points = cloud.points();
    const auto* pointsD = cloud.points_d();
    const std::size_t n = std::size_t(cloud.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (cloud.test_status(i, 1))
            continue;
        Vec3d p;
        if (points && i < points->size())
            p = Vec3d((*points)[i][0], (*points)[i][1], (*points)[i][2]);
        else if (pointsD && i < pointsD->size())
            p = (*pointsD)[i];
        else
            continue;
        double height = 0.0;
        const Vec2d local = plane.to_local(p, &height);
        const Vec3d q(local[0], local[1], height);
        m_boundsMin.minimize(q);
        m_boundsMax.maximize(q);
    }
}

}  // namespace Xol
