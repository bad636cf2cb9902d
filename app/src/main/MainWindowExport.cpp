// The main window's exports and removals: the project cloud to a point-cloud file (cleanups
// applied), the deletion of a data object with its question, the report pages, the guideline
// import, snapshots of the 3-D view, the label editor, the activation of a saved cleanup and
// the notice of a newer program version.
#include "MainWindow.h"

#include "CloudObject/AppDataCleanupInterface.h"
#include "CloudObject/CloudObject.h"
#include "CloudObject/DrawableSplatData.h"
#include "CloudObject/PointCloudExport.h"
#include "Data/AppData.h"
#include "File/FileTools.h"
#include "Data/DataObjects.h"
#include "Widgets/FloorPlanEditor.h"
#include "Data/DataUi.h"
#include "Data/FloorPlanComputeGuidelines.h"
#include "Data/UserLabelObject.h"
#include "ExportOptions.h"
#include "FloorReportCollector.h"
#include "PointCloud/IO/ReCap/ReCapScan.h"
#include "Utils/Logger.h"
#include "Widgets/HudElements.h"
#include "Widgets/HudWidget.h"
#include "Widgets/QGLViewerWidget.h"
#include "Widgets/ReportWidgets.h"
#include "Widgets/StatusBar.h"
#include "Widgets/UserLabelEditWidget.h"
#include "Widgets/WidgetDialogs.h"
#include "Utils/LogStream.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

#include <iostream>

namespace Xol {

namespace {

// Connects the window's export, report, snapshot, label and version-notice actions to their
// widgets and runs the work behind them. setupExports creates the widgets and wires the signals,
// and the slots then fetch the project from AppData when they are called. The cloud export goes
// from the file dialog through export_options_from to a transform, and then writes the active
// cloud's points together with the cleanup steps. Deletion asks first for some object types, idles
// the tool, removes the object, and refreshes and saves afterwards. The snapshot slots share
// m_snapshot_info, which holds the base name and the running number.
const QString kExportDownloadPage = QStringLiteral("Tessarel/MainWindow/DownloadPage");
const QString kExportDefaultDownloadPage = QStringLiteral("https://tessarel.invalid/download");

// The title of the deletion question by data-object type; types that delete without asking
// have none.
bool export_delete_title(int type, QString& title)
{
    switch (type) {
    case CloudObjectType: title = MainWindow::tr("Delete Point Cloud"); return true;
    case SurfaceElementObjectType: title = MainWindow::tr("Delete Surface Model"); return true;
    case TexturedMeshObjectType:
    case MeshObjectType: title = MainWindow::tr("Delete Mesh"); return true;
    case ScenePointObjectType: title = MainWindow::tr("Delete Points"); return true;
    // Returning true with an empty title still brings up the question, only without a title;
    // returning false would delete measurements without asking.
    case MeasurementsObjectType: title.clear(); return true;
    default: return false;
    }
}

FileTypeFilterList export_point_cloud_types()
{
    FileTypeFilterList types;
    // The description arrives as a variable, which the translation tools cannot extract from tr().
    // That is why the callers below wrap their literals in QT_TRANSLATE_NOOP, whose context has to
    // match the one MainWindow::tr looks up.
    const auto add = [&types](const char* description, const char* suffix) {
        FileTypeFilter type;
        type.description = MainWindow::tr(description);
        type.suffixes = QStringList{QString::fromLatin1(suffix)};
        types.push_back(type);
    };
    add(QT_TRANSLATE_NOOP("Xol::MainWindow", "E57 File"), "e57");
    add(QT_TRANSLATE_NOOP("Xol::MainWindow", "Text file"), "pts");
    add(QT_TRANSLATE_NOOP("Xol::MainWindow", "Polygon File Format"), "ply");
    // Offered only when the program can write it.
    if (recap_available()) add(QT_TRANSLATE_NOOP("Xol::MainWindow", "Autodesk ReCap Project"), "rcp");
    return types;
}

}  // namespace

ExportTransform export_options_from(const AppData& project, const ExportDialog& dialog,
                                    const FileTypeFilterList& types, const QString& file)
{
    ExportTransform options;
    // The user matrix is filled in whether or not the box is ticked; export_to_user_coordinates
    // below records the choice.
    options.user_matrix = project.reference_frame.transform();
    options.scene_translation = project.reference_frame.scene_translation();
    options.use_scene_translation = true;
    options.file_name = file;
    // A negative index means that the chosen filter matches none of the types, and file_type then
    // keeps its default.
    const int type = types.index_of_filter(dialog.selected_name_filter());
    if (type >= 0)
        options.file_type = types[size_t(type)];
    if (dialog.user_coordinates_checked()) {
        options.export_to_user_coordinates = true;
        LOG_DEBUG_STREAM("Export to user defined coordinates" << std::endl);
    }
    return options;
}

// The actions, the toolbox and the central widget must exist before this runs. The HUD and the
// viewer are optional, but if they are created later their signals stay unconnected, because the
// checks below are made once.
void MainWindow::setupExports()
{
    QWidget* toolBox = mp_widget_toolbox;
    mp_areaReport = new AreaReportWidget(centralWidget(), toolBox);
    mp_floorPlanReport = new FloorPlanReportWidget(centralWidget(), toolBox);
    mp_labelEditor = new UserLabelEditWidget(centralWidget(), toolBox);
    mp_newerVersionLabel = new QLabel(this);
    mp_newerVersionLabel->setObjectName(QStringLiteral("mp_newerVersionLabel"));
    mp_newerVersionLabel->setTextFormat(Qt::RichText);
    // Stays hidden until slotNewerVersionAvailable fills in the text and shows it.
    mp_newerVersionLabel->hide();
    statusBar()->addPermanentWidget(mp_newerVersionLabel);

    connect(mp_actionFileSavePointCloud, &QAction::triggered, this, &MainWindow::slotFileSavePointCloud);
    connect(mp_actionFileSaveAreaReport, &QAction::triggered, this, &MainWindow::slotFileSaveAreaReport);
    connect(mp_actionFileSaveFloorPlanReport, &QAction::triggered, this, &MainWindow::slotFileSaveFloorPlanReport);
    connect(mp_actionViewSetSnapshotFileName, &QAction::triggered, this, &MainWindow::slotSetSnapshotFilename);
    connect(mp_actionViewTakeSnapshot, &QAction::triggered, this, &MainWindow::slotTakeSnapshot);
    connect(mp_actionEditLabels, &QAction::triggered, this, &MainWindow::slotEditUserLabels);
    if (mp_hud)
        connect(mp_hud, &HudWidget::signalImportGuidelinesRequested, this,
                &MainWindow::slotImportFloorplanComputeGuidelines);
    if (mp_appViewer) {
        connect(mp_appViewer, &ViewerBase::signalResized, mp_areaReport, &ReportPageBase::slotParentResized);
        connect(mp_appViewer, &ViewerBase::signalResized, mp_floorPlanReport, &ReportPageBase::slotParentResized);
        connect(mp_appViewer, &ViewerBase::signalResized, mp_labelEditor, &UserLabelEditWidget::slotParentResized);
    }
    // The collector captures nothing and looks up the project's data objects on each call, so it
    // holds no pointer to an object that may be deleted in between.
    FloorPlanReportWidget::setCollector(
        [](int index, FloorReport& report) { return collect_floor_report(AppData::instance().data_objects, index, report); });
    // Saving the project stores the active cleanup's steps first.
    installCleanupSaveHook(AppData::instance());
}

void MainWindow::slotFileSavePointCloud()
{
    AppData& project = AppData::instance();
    QString proposed;
    // Proposes a name next to the most recent file: /data/site.v2.abc gives /data/site.v2.e57, as
    // completeBaseName cuts only the last suffix. Without recent files both the folder and the
    // name go to the dialog empty.
    if (!m_recentFiles.files.isEmpty()) {
        const QFileInfo recent(m_recentFiles.files.front());
        proposed = recent.absolutePath() + QLatin1Char('/') + recent.completeBaseName() + QStringLiteral(".e57");
    }
    const FileTypeFilterList types = export_point_cloud_types();
    const QFileInfo proposedInfo(proposed);
    std::shared_ptr<ExportDialog> dialog = make_export_dialog(
        centralWidget(), tr("Save point cloud"), proposed.isEmpty() ? QString() : proposedInfo.absolutePath(), types,
        proposed.isEmpty() ? QString() : proposedInfo.completeBaseName() + QStringLiteral(".e57"));
    if (!dialog)
        return;
    // The choice of user coordinates is shown only if the project's frame is actually transformed.
    dialog->set_user_coordinates_visible(project.reference_frame.is_transformed());
    dialog->set_millimeter_visible(false);
    if (!dialog->run())
        return;
    const QStringList files = dialog->selected_files();
    if (files.size() != 1 || files.front().isEmpty())
        return;
    QString file = files.front();
    // The name has to be fitted to the chosen filter before it goes into the options and the
    // export; if that fails, nothing is written.
    if (!types.fix_suffix(file, dialog->selected_name_filter()))
        return;

    if (mp_progressOverlay) {
        mp_progressOverlay->setCaption(tr("Exporting point cloud ..."));
        mp_progressOverlay->setMemoryIndicatorVisible(false);
        mp_progressOverlay->setProgress(0, -1);
    }
    showProgressOverlayNow();
    // Lets the overlay be painted before the export starts. Other pending events can run here too,
    // so the active cloud is looked up only afterwards.
    QApplication::processEvents();
    // Puts back the memory indicator and hides the overlay. Any return from here on has to call it
    // first, or the overlay would stay up.
    const auto finish = [this] {
        if (mp_progressOverlay)
            mp_progressOverlay->setMemoryIndicatorVisible(true);
        hideProgressOverlay();
    };

    const ExportTransform options = export_options_from(project, *dialog, types, file);
    const Matrix4x4 transform = options.compute_matrix(1.0);

    auto* cloud = dynamic_cast<CloudObject*>(project.data_objects.active_cloud);
    DrawableSplatData* splat = cloud ? cloud->get_splat_data() : nullptr;
    // Without a cloud splat is null, so the first test ends the condition before cloud is
    // dereferenced.
    if (!splat || cloud->load_failed()) {
        finish();
        return;
    }
    // The steps of the project's first cloud decide which points the cleanups removed.
    AppDataCleanupInterface clouds(project);
    // With no clouds in the project a null list is handed to the export.
    const SelectionOpsList* removed = clouds.size() > 0 ? &clouds.selection_ops(0) : nullptr;
    // A failed export names the file and the reason, as the exports of the data objects do.
    QString reason;
    // The lambda captures locals by reference, so it must not outlive this call. The reason is
    // read only when the export fails.
    if (runExport(file, [&] { return export_point_cloud(splat->points, removed, transform, file); }, reason))
        LOG_INFO("Exported point cloud to {}", file.toStdString());
    else
        showWarningBox(tr("Error"),
                       tr("Could not export point cloud to %1: %2").arg(QDir::toNativeSeparators(file), reason));
    finish();
}

void MainWindow::slotRemoveGenerated(int index)
{
    DataObjects& objects = AppData::instance().data_objects;
    DataObject* object = objects.at(index);
    QString title;
    // An object whose type has no title skips the question and is deleted at once, and so does an
    // index without an object, which goes on to deleteObject.
    if (object && export_delete_title(object->type(), title)) {
        YesNoQuestion question;
        question.parent = mp_glWidget;
        question.title = title;
        question.text = tr("Do you really want to delete?");
        question.warning = true;
        // No is the default answer, so a hasty confirmation keeps the object.
        question.default_yes = false;
        if (!user_prompt().ask_yes_no(question))
            return;
    }
    // The editor lets go of a plan that is about to go.
    if (object && mp_floorPlanEditor && mp_floorPlanEditor->dataObject() == object) raiseViewerWidget(0);
    // The tool is idled while the object still exists, before deleteObject can take it away.
    setToolIdle(true);
    LOG_DEBUG_STREAM("removeGenerated: " << index << std::endl);
    if (object)
        object->persistent = false;
    // A failed deletion ends here without a refresh or a save, but the tool is already idle and
    // the object, if there is one, is already marked as not persistent.
    if (!objects.deleteObject(index))
        return;
    // Tested after the deletion, so the snap vertices and the boundary tree are rebuilt only if a
    // surface model is still active.
    if (objects.active_surfaces) {
        slotUpdateSnapVertices();
        slotUpdateSurfaceBoundaryTree();
    }
    if (mp_appViewer) {
        mp_appViewer->slotUpdatePickBuffer();
        mp_appViewer->slotRedrawAll();
    }
    slotUpdateSceneWidget();
    slotSaveProject();
    setToolIdle(true);
}

void MainWindow::slotFileSaveAreaReport()
{
    if (mp_areaReport)
        mp_areaReport->showReport();
}

void MainWindow::slotFileSaveFloorPlanReport()
{
    if (mp_floorPlanReport)
        mp_floorPlanReport->showReport();
}

void MainWindow::slotImportFloorplanComputeGuidelines()
{
    const QString start = m_recentFiles.files.isEmpty() ? QString() : m_recentFiles.files.front();
    const QString path =
        WidgetDialogs::openFileName(centralWidget(), tr("Import Compute Guidelines"), start, QStringLiteral("*.ini"));
    // A cancelled dialog changes nothing.
    if (path.isEmpty())
        return;
    FloorPlanComputeGuidelines guidelines;
    std::vector<std::string> missing;
    if (guidelines.import_ini(path, missing)) {
        // The widget gets the new guidelines before writeSettings runs, so the settings are
        // written with the imported values already in place.
        if (mp_hud)
            mp_hud->floorplan_guidelines_widget()->set_guidelines(guidelines.encode());
        writeSettings();
        return;
    }
    QString lines;
    // Puts each missing entry on its own line of the message: a and b become "a\nb\n".
    for (const std::string& line : missing)
        lines += QString::fromStdString(line) + QLatin1Char('\n');
    WidgetDialogs::message(this, tr("Error importing guidelines"), tr("Missing entries"), lines);
}

void MainWindow::slotSetSnapshotFilename()
{
    QString start = AppData::instance().projectDirectory();
    // An earlier base name decides the starting folder; the project directory serves only when
    // none is set.
    if (!m_snapshot_info.base_name.isEmpty())
        start = QFileInfo(m_snapshot_info.base_name).absolutePath();
    const QString name = WidgetDialogs::saveFileName(centralWidget(), tr("Set Snapshot Filename"),
                                                     start + QStringLiteral("/Snapshot.png"),
                                                     tr("Images (*.jpg *.png)"));
    // Numbering starts over with each call. An empty name from the dialog is stored as it is, and
    // slotTakeSnapshot then asks again the next time.
    m_snapshot_info.number = 0;
    m_snapshot_info.base_name = name;
}

void MainWindow::slotTakeSnapshot()
{
    const auto folder_exists = [this] {
        return !m_snapshot_info.base_name.isEmpty() && QFileInfo(m_snapshot_info.base_name).absoluteDir().exists();
    };
    // The folder is tested twice: once to decide whether to ask for a name, and again because the
    // dialog can leave the name empty or point to a folder that does not exist.
    if (!folder_exists())
        slotSetSnapshotFilename();
    if (!folder_exists() || !mp_glWidget)
        return;
    const QString file = nextSnapshotFileName();
    const QImage image = mp_glWidget->grabFramebuffer();
    // QImage picks the format from the file's suffix. If the image cannot be written, no hint
    // appears in the status bar.
    if (!image.save(file))
        return;
    if (mp_statusBarHints) {
        const QFileInfo written(file);
        StatusBar::Info hint(written.completeBaseName() + QLatin1Char('.') + written.suffix(), 0, 0,
                             tr("New Snapshot"), 1);
        mp_statusBarHints->add_info(hint, 3000);
    }
}

void MainWindow::slotEditUserLabels()
{
    if (!mp_labelEditor)
        return;
    // If the active labels are missing or of another type, the cast passes null to the editor.
    mp_labelEditor->edit_labels(dynamic_cast<UserLabelObject*>(activeUserLabels()));
}

void MainWindow::slotNewerVersionAvailable(QString version, QString component, bool withVersion)
{
    mp_newerVersionLabel->hide();
    LOG_DEBUG_STREAM("Newer version for component (_component unused in this notification): " << component.toStdString()
              << std::endl);
    // For a version X the link ends in ?v=X; without the flag the plain page is opened, though the
    // label still shows the version.
    const QString query = withVersion ? QStringLiteral("?v=") + version : QString();
    // A page stored in the settings takes precedence over the built-in default.
    const QString page = QSettings().value(kExportDownloadPage, kExportDefaultDownloadPage).toString();
    mp_newerVersionLabel->setText(tr("Get newest Version") + QStringLiteral(": <a href=\"") + page + query +
                                  QStringLiteral("\">") + QStringLiteral("Tessarel") + QStringLiteral(" v") + version +
                                  QStringLiteral("</a>"));
    mp_newerVersionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse |
                                                  Qt::LinksAccessibleByKeyboard);
    mp_newerVersionLabel->show();
    // The label is reused for later notices, so the signal is connected only once; a second
    // connection would open the page twice per click.
    if (!m_newerVersionConnection)
        m_newerVersionConnection =
            connect(mp_newerVersionLabel, &QLabel::linkActivated, this, &MainWindow::slotOpenBrowserNewerVersion);
}

void MainWindow::slotOpenBrowserNewerVersion(QString link)
{
    // The link is the href that slotNewerVersionAvailable put into the label, query included.
    QDesktopServices::openUrl(QUrl(link));
}

void MainWindow::activateCleanup(int index)
{
    // The clouds' render data is uploaded again.
    if (mp_glWidget)
        mp_glWidget->makeCurrent();
    // The cloud interface lives only for this call. slotEditCleanup relies on the cleanup being
    // loaded here before it switches the state to the cleanup tool.
    AppData& project = AppData::instance();
    AppDataCleanupInterface clouds(project);
    loadActiveCleanup(project.cleanups, index, clouds);
}

}  // namespace Xol
