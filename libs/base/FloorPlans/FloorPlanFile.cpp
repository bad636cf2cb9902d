// The floor-plan file: one JSON document, written as Snappy-compressed CBOR.
//
//   "Version" 1, "FloorModel" (the 2-D floor model), "SceneToSvgTransform" (9 numbers, row by
//   row), "Settings" (the settings map), "Measurements" and "UserRectificationConstraints"
//   (arrays of records), "ContourPoints1m", "ContourPoints2m", "ContourPoints3m" (the contour
//   sets of sections 0, 1 and 2).
//
// A document is read whole into new objects before any of them replaces the plan's, so a
// document that fails leaves the plan as it was.

#include "FloorPlans/FloorPlan.h"
#include "Utils/Logger.h"

#include "File/JsonFile.h"
#include "FloorPlans/FPMergedModel.h"
#include "FloorPlans/FloorModel2D.h"
#include "FloorPlans/FloorPlanItems.h"
#include "FloorPlans/JsonRecords.h"
#include "FloorPlans/RectifierConstraints.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iostream>

namespace Xol {

namespace {

// Converts a floor plan to its JSON document and back. Loading runs as a chain of steps that fill
// local objects, and each failing step leaves at once through this helper with a reason for the
// caller. The floor model is read first because the indices in measurements and constraints are
// checked against it. Only after the last step are the locals moved into the plan.
bool file_fail(QString* why, const QString& reason)
{
    if (why)
        *why = reason;
    return false;
}

// Used for both writing and reading, so the two sides cannot drift apart. Section 0 gives
// "ContourPoints1m", section 2 "ContourPoints3m".
QString file_contour_key(int section)
{
    return QStringLiteral("ContourPoints%1m").arg(section + 1);
}

// A base plane through the origin with normal (0, 0, 1).
PlaneFrame file_default_base_plane()
{
    // The two axes (1, 0, 0) and (0, 1, 0) span the plane; their cross product is the normal (0,
    // 0, 1).
    PlaneFrame plane;
    plane.set_frame(Vec3d(0, 0, 0), Vec3d(1, 0, 0), Vec3d(0, 1, 0), 1, 1, false);
    return plane;
}

// The number of vertices of the merged model the rectifier works on.
std::size_t file_merged_vertex_count(FloorModel2D& model)
{
    // Builds a complete merged model just to count its vertices, so call it once and keep the
    // result.
    FPMergedModel merged;
    model.build_merged_model(merged);
    return merged.n_vertices();
}

}  // namespace

bool FloorPlan::to_json(QJsonObject& root) const
{
    // Leaves root untouched when there is no floor model, so a plan without one cannot be saved.
    if (!m_floorModel)
        return false;
    root.insert(QLatin1String("Version"), 1);
    root.insert(QLatin1String("FloorModel"), json_record(*m_floorModel));
    // Writes into root directly, unlike the settings below, which get an object of their own.
    // load() passes root to read_json for the same reason.
    m_sceneToSvg.write_json(root);
    QJsonObject settings;
    m_planSettings.m_values.to_json(settings);
    root.insert(QLatin1String("Settings"), settings);
    root.insert(QLatin1String("Measurements"), json_records(m_measurements));
    root.insert(QLatin1String("UserRectificationConstraints"), json_records(m_userConstraints));
    // All three sets are written, even empty ones, although load() accepts a document without
    // them.
    for (int i = 0; i < 3; ++i)
        root.insert(file_contour_key(i), json_record(m_contourPoints[std::size_t(i)]));
    return true;
}

bool FloorPlan::save(const QString& path) const
{
    QJsonObject root;
    // A missing floor model returns false without a log entry; only a failed write is logged.
    if (!to_json(root))
        return false;
    if (!saveJsonRoot(path, root, JsonCompressedBinary, QString(), -1)) {
        LOG_ERROR("Could not save: {}", path.toStdString());
        return false;
    }
    return true;
}

bool FloorPlan::load(const QString& path, QString* why)
{
    QJsonObject root;
    if (!loadJsonRoot(path, root, false))
        return file_fail(why, QStringLiteral("Cannot read the file"));
    // toInt(-1) returns -1 for a missing key, a string or a fraction, so all of these are refused
    // together with other version numbers.
    if (root.value(QLatin1String("Version")).toInt(-1) != 1)
        return file_fail(why, QStringLiteral("\"Version\" is not 1"));

    // The default plane is only the starting state of the new model, which is then filled from the
    // document.
    auto model = std::make_shared<FloorModel2D>(file_default_base_plane());
    if (!root.contains(QLatin1String("FloorModel")))
        return file_fail(why, QStringLiteral("No \"FloorModel\""));
    QString modelWhy;
    // toObject() turns a value of another type into an empty object, so it is left to read_json to
    // accept or refuse it. Its reason is passed on behind a prefix.
    if (!model->read_json(root.value(QLatin1String("FloorModel")).toObject(), &modelWhy))
        return file_fail(why, QStringLiteral("Floor model: ") + modelWhy);

    SceneToSvgTransform transform;
    if (!root.contains(QLatin1String("SceneToSvgTransform")) || !transform.read_json(root))
        return file_fail(why, QStringLiteral("No valid \"SceneToSvgTransform\""));

    VariantEntryMap settings;
    if (!root.contains(QLatin1String("Settings")) || !settings.from_json(root.value(QLatin1String("Settings")).toObject()))
        return file_fail(why, QStringLiteral("No valid \"Settings\""));

    std::vector<std::shared_ptr<MeasurementBase>> measurements;
    // A missing key or a value that is not an array gives an empty array here, so a document
    // without measurements still loads. The same holds for the constraints further down.
    const QJsonArray measurementRecords = root.value(QLatin1String("Measurements")).toArray();
    for (qsizetype i = 0; i < measurementRecords.size(); ++i) {
        const QJsonObject record = measurementRecords.at(i).toObject();
        const QString at = QStringLiteral("Measurement %1: ").arg(i);
        if (!record.contains(QLatin1String("Type")))
            return file_fail(why, at + QStringLiteral("no \"Type\""));
        std::shared_ptr<MeasurementBase> m;
        // A "Type" that is not a whole number becomes -1 and is meant to end in the default
        // branch. The new measurements are given this plan's own scene, although the rest of the
        // content is still held in locals.
        switch (record.value(QLatin1String("Type")).toInt(-1)) {
        case MeasurementBase::PointPoint: m = std::make_shared<PointPointMeasurement>(&m_scene); break;
        case MeasurementBase::PointLine: m = std::make_shared<PointLineMeasurement>(&m_scene); break;
        default: return file_fail(why, at + QStringLiteral("unknown \"Type\""));
        }
        if (!m->from_json(record))
            return file_fail(why, at + QStringLiteral("a key is missing"));
        // Checked against the model just read, not m_floorModel, which still belongs to the old
        // content. The indices must have been read by from_json before this.
        if (!m->indices_fit(*model))
            return file_fail(why, at + QStringLiteral("an index lies outside the floor model"));
        measurements.push_back(std::move(m));
    }

    ConstraintList constraints;
    const QJsonArray constraintRecords = root.value(QLatin1String("UserRectificationConstraints")).toArray();
    std::size_t mergedVertices = 0;
    // The merged model is built only when there are constraints to check, which spares the work
    // for other documents.
    if (!constraintRecords.isEmpty())
        mergedVertices = file_merged_vertex_count(*model);
    for (qsizetype i = 0; i < constraintRecords.size(); ++i) {
        QString constraintWhy;
        auto c = ConstraintBase::read(constraintRecords.at(i).toObject(), &constraintWhy);
        if (!c)
            return file_fail(why, QStringLiteral("Constraint %1: ").arg(i) + constraintWhy);
        // Constraint indices refer to vertices of the merged model, so its count is the limit, not
        // that of the floor model. With 100 merged vertices, 99 is accepted while 100 and -1 are
        // refused.
        for (const int v : c->vertex_indices())
            if (v < 0 || std::size_t(v) >= mergedVertices)
                return file_fail(why, QStringLiteral("Constraint %1: a vertex lies outside the floor model").arg(i));
        constraints.push_back(std::move(c));
    }

    std::array<std::vector<Vec2f>, 3> contours;
    for (int i = 0; i < 3; ++i) {
        const QString key = file_contour_key(i);
        // An absent set is no error and stays empty; a set that is present but unreadable makes
        // the whole load fail.
        if (!root.contains(key))
            continue;
        // A temporary reader made without a scene; only its points are kept, taken over by the
        // swap below without copying.
        ContourPoints reader(nullptr);
        if (!reader.from_json(root.value(key).toObject()))
            return file_fail(why, key + QStringLiteral(": the point data does not hold its points"));
        contours[std::size_t(i)].swap(reader.m_points);
    }

    // Everything read: replace the plan's content.
    reset();
    // These assignments come after reset(), so whatever it clears is filled again from the
    // document. None of the steps from here on returns false.
    m_floorModel = std::move(model);
    m_sceneToSvg = transform;
    m_planSettings.m_values = std::move(settings);
    m_measurements = std::move(measurements);
    m_userConstraints = std::move(constraints);
    // Runs for all three sections, so a set missing from the document replaces the plan's old
    // points with an empty list. Whatever the plan still held goes into the local array and is
    // freed on return.
    for (std::size_t i = 0; i < 3; ++i)
        m_contourPoints[i].m_points.swap(contours[i]);
    return true;
}

}  // namespace Xol
