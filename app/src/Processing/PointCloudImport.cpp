#include "Processing/PointCloudImport.h"

#include "File/FileTools.h"
#include "File/JsonFile.h"
#include "Interaction/SelectionBase.h"
#include "PointCloud/IO/E57Reader.h"
#include "PointCloud/IO/PTXIO.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "ScanProject/ScanProjectAccessor.h"
#include "ScanProject/ScanProjectData.h"
#include "Utils/Logger.h"
#include "Utils/StopWatch.h"
#include "Utils/LogStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <iostream>

namespace Xol {

ImportPageChoices& ImportPageChoices::operator=(ImportPageChoices&& other) noexcept
{
    pointSpacing = other.pointSpacing;
    accuracyLevel = other.accuracyLevel;
    customDeviation = other.customDeviation;
    scannerLocations = other.scannerLocations;
    reuseNormals = other.reuseNormals;
    inputFiles = std::move(other.inputFiles);
    cleanupFile = other.cleanupFile;
    inputUnit = std::move(other.inputUnit);
    existingObjects = std::move(other.existingObjects);
    pointCloudHash = other.pointCloudHash;
    return *this;
}

ImportParameters::ImportParameters()
{
    pointFilter.set_defaults(0.01);
    normalEstimation.set_defaults(0.01);
    surfaceReconstruction.set_defaults(0.01);
}

void ImportParameters::updateProcessingParameters()
{
    const double s = pointSpacing;
    cropSelection.reset();

    pointFilter.set_defaults(s);
    pointFilter.outlier_filter = false;
    pointFilter.outlier_pre_filter = false;
    pointFilter.outlier_normals_filter = false;
    pointFilter.cell_size_pre_filter = float(std::max(0.4 * s, 0.0005));
    if (scannerLocations == 1) {
        pointFilter.grid_post_filter = false;
        pointFilter.max_range = -1.0f;
        pointFilter.cell_size_pre_filter = float(s);
    }

    normalEstimation.set_defaults(s);
    surfaceReconstruction.set_defaults(s);

    SurfaceReconstructionParameters& sr = surfaceReconstruction;
    switch (accuracyLevel) {
    case 0: sr.vsa_max_plane_error = 0.025; break;
    case 1: sr.vsa_max_plane_error = 0.035; break;
    case 2: sr.vsa_max_plane_error = 0.055; break;
    case 3: sr.vsa_max_plane_error = customDeviation; break;
    default: break;
    }
    if (sr.vsa_max_plane_error > 0.4) sr.vsa_max_allowed_outlier_portion_l21 = 0.14;
    if (sr.vsa_max_plane_error > 0.025) normalEstimation.neighborhood_size *= 1.2f;

    sr.vsa_max_iter = 12;
    sr.vsa_assume_unoriented_normals = (scannerLocations == 1);
    normalEstimation.orient_normals = (scannerLocations == 0);

    spacePartition.base_voxel_size = float(s / 1.5);
    spacePartition.levels = 3;
    spacePartition.cell_size = 50.0f;
    spacePartition.filter_mode = SpacePartitionParams::PREVIOUS;

    projectVoxelSize = 1.0;
    thinningCellSize = 0.002;

    pointFilter.print();
    normalEstimation.print();
    surfaceReconstruction.print();
}

void ImportTask::set_pose(const Matrix4x4& m)
{
    pose = m;
    hasPose = true;
    const Vec3d origin = pose.transform_point(Vec3d(0.0, 0.0, 0.0));
    position = {origin[0], origin[1]};
}

ImportParameters& importParameters()
{
    static ImportParameters parameters;
    return parameters;
}

ImportTaskList& importTasks()
{
    static ImportTaskList list;
    return list;
}

namespace {

// Exact, case-sensitive comparison with a Latin-1 literal.
bool hasSuffixPair(const QString& suffix, const char* lower, const char* upper)
{
    return suffix == QLatin1String(lower) || suffix == QLatin1String(upper);
}

void addE57Tasks(const QString& path, ImportTaskList& list)
{
    std::vector<ImportTask>& tasks = list.tasks;
    E57Reader reader;
    const bool opened = reader.open(path.toUtf8().toStdString());
    const std::uint64_t n = opened ? reader.n_scans() : 0;
    if (n == 0) {
        const std::string& reason = reader.last_error();
        list.problems.append(importFileProblem(
            path, !reason.empty() ? QString::fromStdString(reason)
                                  : QCoreApplication::translate("PointCloudImport", "the file holds no scans")));
    }
    for (std::uint64_t i = 0; i < n; ++i) {
        ImportTask task;
        task.path = path;
        task.scanIndex = std::int64_t(i);
        E57ScanHeader header;
        if (reader.get_scan_metadata(int(i), header)) task.set_pose(header.pose);
        tasks.push_back(task);
    }
}

void addReCapProjectTasks(const QString& path, ImportTaskList& list)
{
    std::vector<ImportTask>& tasks = list.tasks;
    const std::size_t before = tasks.size();
    ReCapProject project;
    if (project.open(path) && project.num_scans() > 0) {
        for (std::int32_t i = 0; i < project.num_scans(); ++i) {
            if (!project.select_scan(i)) continue;
            ImportTask task;
            task.path = path;
            task.scanIndex = i;
            Matrix4x4 pose;
            if (project.read_pose(pose)) task.set_pose(pose);
            tasks.push_back(task);
        }
    }
    project.close();
    if (tasks.size() == before)
        list.problems.append(
            importFileProblem(path, QCoreApplication::translate("PointCloudImport", "the project could not be opened")));
}

void addReCapScanTask(const QString& path, ImportTaskList& list)
{
    std::vector<ImportTask>& tasks = list.tasks;
    ReCapScan scan;
    if (!scan.open(path))
        list.problems.append(
            importFileProblem(path, QCoreApplication::translate("PointCloudImport", "the scan could not be opened")));
    else {
        ImportTask task;
        task.path = path;
        Matrix4x4 pose;
        if (scan.read_pose(pose)) task.set_pose(pose);
        tasks.push_back(task);
    }
    scan.close();
}

void addPtxTask(const QString& path, const Units::UnitBase* unit, std::vector<ImportTask>& tasks)
{
    ImportTask task;
    task.path = path;
    task.scanIndex = 0;
    Matrix4x4 pose;
    if (PTXReader::read_headers(path.toUtf8().constData(), pose)) {
        if (unit) {
            const double f = unit->to_meter(1.0);
            pose[12] *= f;
            pose[13] *= f;
            pose[14] *= f;
        }
        task.set_pose(pose);
    }
    tasks.push_back(task);
}

void addRegistrationProjectTasks(const QString& path, const QJsonObject& cleanup, ImportTaskList& list)
{
    const QFileInfo info(path);
    const QString base = info.path() + "/" + info.completeBaseName();
    QString folder = base + ".data";
    if (!path_exists(folder)) folder = base + "." + info.suffix() + ".data";

    list.scanProject = std::make_shared<ScanProjectData>();
    const QString projectFile = folder + "/ScanProject.json";
    if (!list.scanProject->load_project(projectFile.toUtf8().toStdString())) {
        LOG_ERROR("Unable to read: {}", projectFile.toStdString());
        list.problems.append(importFileProblem(path, QCoreApplication::translate("PointCloudImport", "Unable to read: %1")
                                                          .arg(QDir::toNativeSeparators(projectFile))));
        return;
    }
    const bool hasSelections = cleanup.contains("selections");
    const QJsonArray selections = cleanup.value("selections").toArray();
    const std::size_t n = list.scanProject->num_scan_positions();
    for (std::size_t i = 0; i < n; ++i) {
        ImportTask task;
        task.scanIndex = std::int64_t(i);
        task.set_pose(ScanProjectAccessor::scan_position_pose(list.scanProject, unsigned(i), true));
        if (hasSelections) {
            task.cleanup.reset();
            loadSelectionOpsListForScan(
                selections, task.cleanup,
                QString::fromStdString(ScanProjectAccessor::scan_position_name(list.scanProject, unsigned(i))),
                QString::fromStdString(ScanProjectAccessor::scan_position_hash(list.scanProject, unsigned(i))));
        }
        list.tasks.push_back(task);
    }
}

}  // namespace

QString importFileProblem(const QString& path, const QString& reason)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") +
           (reason.isEmpty() ? QCoreApplication::translate("PointCloudImport", "the file could not be read") : reason);
}

QString importInputProblem(const QStringList& inputFiles)
{
    const auto projects = std::count_if(inputFiles.begin(), inputFiles.end(), [](const QString& file) {
        return hasSuffixPair(QFileInfo(file).suffix(), "trf", "TRF");
    });
    if (projects > 1)
        return QCoreApplication::translate("PointCloudImport",
                                           "Only one registration project can be imported at a time.");
    // ReCap files reach here only through a typed file name: the reason instead of a list of
    // files that could not be opened.
    if (!recap_available() && std::any_of(inputFiles.begin(), inputFiles.end(), [](const QString& file) {
            return is_recap_suffix(QFileInfo(file).suffix());
        }))
        return recap_unavailable_text();
    return QString();
}

void createImportTasks(ImportTaskList& list)
{
    StopWatch timer;
    list.tasks.clear();
    list.problems.clear();
    list.scanProject.reset();

    const ImportParameters& parameters = importParameters();
    QJsonObject cleanup;
    if (!parameters.cleanupFile.isEmpty() && !loadJsonRoot(parameters.cleanupFile, cleanup)) cleanup = QJsonObject();

    const QString problem = importInputProblem(parameters.inputFiles);
    if (!problem.isEmpty()) {
        LOG_ERROR("{}", problem.toStdString());
        list.problems.append(problem);
    } else {
        for (const QString& path : parameters.inputFiles) {
            const QString suffix = QFileInfo(path).suffix();
            if (hasSuffixPair(suffix, "e57", "E57"))
                addE57Tasks(path, list);
            else if (hasSuffixPair(suffix, "rcp", "RCP"))
                addReCapProjectTasks(path, list);
            else if (hasSuffixPair(suffix, "rcs", "RCS"))
                addReCapScanTask(path, list);
            else if (hasSuffixPair(suffix, "ptx", "PTX"))
                addPtxTask(path, parameters.inputUnit.get(), list.tasks);
            else if (hasSuffixPair(suffix, "xyz", "XYZ")) {
                ImportTask task;
                task.path = path;
                task.scanIndex = 0;
                list.tasks.push_back(task);
            } else if (hasSuffixPair(suffix, "trf", "TRF"))
                addRegistrationProjectTasks(path, cleanup, list);
            else
                list.problems.append(importFileProblem(
                    path, QCoreApplication::translate("PointCloudImport", "files of this type cannot be imported")));
        }
    }

    LOG_DEBUG_STREAM("Got tasks after " << timer.elapsedMs() << std::endl);
    LOG_INFO("Number of read tasks: {}", list.tasks.size());
}

}  // namespace Xol
