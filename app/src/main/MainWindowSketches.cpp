// The main window's sketch slots: showing a sketch over the scene with the HUD's density
// filter bound to it, applying that filter, and the export of a data object from its row.
#include "main/MainWindow.h"
#include "main/ExportOptions.h"

#include "Data/AppData.h"
#include "Data/DataUi.h"
#include "Data/ScenePointObject.h"
#include "Data/Sketch2D.h"
#include "Data/UserLabelObject.h"
#include "File/FileTools.h"
#include "FloorPlans/FloorPlan.h"
#include "FloorPlans/FloorPlanObject.h"
#include "RenderObjects/SketchRenderObjects.h"
#include "Sketch/Sketch2DObject.h"
#include "Utils/Logger.h"
#include "Widgets/AppViewerWidget.h"
#include "Widgets/FloorPlanEditor.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <iostream>
#include <mutex>

namespace Xol {

namespace {

// The warnings and errors logged while alive, in order (the writers say there why they failed).
class LoggedProblems
{
public:
    LoggedProblems()
        : m_id(Logging::add_callback(
              [this](const Logging::Message& m) {
                  std::lock_guard<std::mutex> lock(m_mutex);
                  m_texts << QString::fromStdString(m.text).trimmed();
              },
              int(Logging::Level::Warning)))
    {
    }
    ~LoggedProblems() { Logging::remove_callback(m_id); }
    QStringList texts()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_texts;
    }

private:
    std::mutex m_mutex;
    QStringList m_texts;
    int m_id;
};

}  // namespace

bool MainWindow::runExport(const QString& file, const std::function<bool()>& write, QString& reason)
{
    clear_last_write_failure();
    LoggedProblems problems;
    if (write()) return true;
    // What the folder tells, else the writer's own reason, else what it logged.
    reason = exportFailureReason(file, problems.texts(), last_write_failure());
    return false;
}

QString MainWindow::exportFailureReason(const QString& file, const QStringList& logged, const QString& writerReason)
{
    const QFileInfo info(file);
    const QString folder = info.absolutePath();
    QString reason;
    if (!QFileInfo(folder).isDir()) {
        reason = tr("the folder %1 does not exist.").arg(QDir::toNativeSeparators(folder));
    } else if (const QStorageInfo storage(folder); storage.isValid() && storage.isReadOnly()) {
        reason = tr("the folder is read-only.");
    } else if (!QFileInfo(folder).isWritable() || (info.exists() && !info.isWritable())) {
        reason = tr("there is no permission to write there.");
    } else if (const QStorageInfo storage(folder); storage.isValid() && storage.bytesAvailable() < (qint64(64) << 20)) {
        reason = tr("the disk is full.");
    } else if (!writerReason.isEmpty()) {
        reason = writerReason;
    } else {
        QStringList lines;
        for (const QString& line : logged)
            if (!line.isEmpty() && !lines.contains(line)) lines << line;
        reason = lines.isEmpty() ? tr("the writer gave no reason.") : lines.join(QLatin1Char('\n'));
    }
    return reason;
}

void MainWindow::slotDensityPointsThresholdChanged(int id)
{
    HudFilterWidget* filter = mp_hud ? mp_hud->density_point_filter_widget() : nullptr;
    auto* entry = dynamic_cast<Sketch2DObject*>(AppData::instance().data_objects.at(id));
    if (!filter || !entry || !entry->sketch()) return;
    entry->set_density_threshold_from_slider(filter->value());
    mp_appViewer->slotRedrawAll();
    mp_glWidget->update();
}

void MainWindow::slotSaveGenerated(int id)
{
    AppData& project = AppData::instance();
    DataObject* object = project.data_objects.at(id);
    if (!object) return;
    const bool transformed = project.reference_frame.is_transformed();
    std::shared_ptr<ExportDialog> dialog;
    object->show_export_dialog(dialog, centralWidget(), project.projectDirectory(), transformed);
    if (!dialog || !dialog->run()) return;
    const QStringList files = dialog->selected_files();
    if (files.size() != 1 || files.front().isEmpty()) return;
    QString file = files.front();
    const FileTypeFilterList formats = object->get_file_formats();
    if (!formats.fix_suffix(file, dialog->selected_name_filter())) return;

    ExportTransform options = export_options_from(project, *dialog, formats, file);
    options.export_sketch_3D = dialog->embed_sketch_checked();
    options.export_in_mm = dialog->millimeter_checked();
    options.export_watertight = dialog->watertight_checked();
    options.export_points_as_cross = dialog->points_as_crosses_checked();

    if (auto* entry = dynamic_cast<Sketch2DObject*>(object); entry && entry->get_sketch())
        entry->get_sketch()->update_sketch_associated_scene_points(
            dynamic_cast<ScenePointObject*>(project.data_objects.active_scene_points),
            dynamic_cast<UserLabelObject*>(project.data_objects.active_user_labels));

    // A floor plan's drawing is never stored: its bounds follow the cloud and the whole drawing
    // is rebuilt before it is written, also after a reload or after the editor let it go.
    FloorPlan* plan = nullptr;
    if (auto* entry = dynamic_cast<FloorPlanObject*>(object)) {
        plan = entry->get_floor_plan();
        if (plan) refreshFloorPlanDrawing(*plan);
    }

    QString reason;
    const bool exported = runExport(file, [&] { return object->export_to_file(options); }, reason);
    // The editor showing the plan draws its own mode again.
    if (plan && floorPlanEditorRaised() && mp_floorPlanEditor->dataObject() == object)
        mp_floorPlanEditor->updateScene(false);
    if (!exported) {
        showWarningBox(tr("Error"), tr("Could not save generated data to %1: %2").arg(QDir::toNativeSeparators(file), reason));
        return;
    }
    LOG_INFO("Exported: {}", file.toStdString());
    slotSaveProject();
    object->update_tree_item();
}

}  // namespace Xol
