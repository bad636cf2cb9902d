// The main window's keys, the input block during camera flights, the side panel's width rule
// and the file helpers of snapshots and polygon lists. F11 writes diagnostic files of the
// modelled surfaces into the "tmp" folder of the project's data folder.
#include "main/MainWindow.h"

#include "Widgets/LogWidget.h"
#include "Widgets/SettingsConfigDialog.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/ImportWidget.h"
#include "Widgets/MainWindowForm.h"
#include "Widgets/QIdControls.h"

#include "Data/AppData.h"
#include "Data/PlanarRegionMesh.h"
#include "Data/PolygonObject.h"
#include "Data/SurfaceElementObject.h"
#include "Utils/Logger.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"
#include "Utils/LogStream.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <iostream>

namespace Xol {

namespace {

// The active surface model as one region mesh, its single-boundary elements' polygons and the
// mesh's triangles as polygon lists, under "<data folder>/tmp".
void writeSurfaceDebugFiles(AppData& project)
{
    auto* surfaces = dynamic_cast<SurfaceElementObject*>(project.data_objects.active_surfaces);
    PlanarRegionMesh mesh;
    if (surfaces) surfaces->elements.to_planar_region_mesh(mesh);
    const QString folder = project.dataDirectory() + "/tmp";
    if (!QDir().mkpath(folder)) {
        LOG_ERROR("Unable to create path: {}", folder.toStdString());
        return;
    }
    const QString meshFile = folder + "/prm_sr_vsa_cdt_mesh.om";
    if (mesh.write(meshFile)) LOG_INFO("{}", meshFile.toStdString());

    int64_t t = QDateTime::currentMSecsSinceEpoch();
    if (surfaces) {
        std::vector<PolygonObject> polygons;
        for (const auto& [id, element] : surfaces->elements) {
            (void)id;
            if (element->boundaries.size() != 1) continue;
            PolygonObject polygon(t);
            Polygon3D outline;
            element->boundaries[0].to_polygon3d(outline);
            polygon.set(outline, false, 0.0);
            polygons.push_back(std::move(polygon));
            t += 1000;
        }
        const QString path = folder + "/polygons.poly";
        if (MainWindow::open_save_file(polygons, path)) LOG_DEBUG_STREAM("Worte polygons to: " << path.toStdString() << std::endl);
    }
    std::vector<PolygonObject> triangles;
    for (auto f : mesh.faces()) {
        PolygonObject triangle(t);
        Polygon3D corners;
        for (auto v : mesh.fv_range(f)) {
            const auto& p = mesh.point(v);
            corners.add_point(Vec3f(float(p[0]), float(p[1]), float(p[2])));
        }
        triangle.set(corners, false, 0.0);
        triangles.push_back(std::move(triangle));
        t += 1000;
    }
    const QString path = folder + "/triangles.poly";
    if (MainWindow::open_save_file(triangles, path)) LOG_DEBUG_STREAM("Worte triangles to: " << path.toStdString() << std::endl);
}

}  // namespace

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    LOG_DEBUG_STREAM("MainWindow::keyPressEvent" << std::endl);
    switch (event->key()) {
    case Qt::Key_Escape:
        slotSetIdle();
        break;
    case Qt::Key_Delete:
        slotDeleteSelectedElements();
        break;
    case Qt::Key_F11:
        writeSurfaceDebugFiles(AppData::instance());
        break;
    case Qt::Key_F12:
        LOG_INFO("Reload Shader.");
        mp_glWidget->makeCurrent();
        mp_appViewer->reloadShaders();
        mp_glWidget->update();
        break;
    default:
        break;
    }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == mp_glWidget && m_cameraFlightRunning) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
            return true;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::setupToolBox()
{
    // The tool box sits in a frameless area that scrolls sideways only when even the narrowest
    // buttons do not fit; its height follows the buttons.
    auto* area = new QScrollArea(centralWidget());
    area->setObjectName(QStringLiteral("mp_scroll_toolbox"));
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setWidgetResizable(true);
    area->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    auto* layout = qobject_cast<QBoxLayout*>(centralWidget()->layout());
    const int index = layout ? layout->indexOf(mp_widget_toolbox) : -1;
    if (index < 0) {
        delete area;
        return;
    }
    layout->takeAt(index);
    area->setWidget(mp_widget_toolbox);
    layout->insertWidget(index, area);
    fitToolBox();
}

void MainWindow::fitToolBox()
{
    QWidget* viewport = mp_widget_toolbox->parentWidget();
    auto* area = qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr);
    QLayout* box = mp_widget_toolbox->layout();
    if (!box) return;
    // The widest buttons with which the whole tool box fits the window's width.
    const int buttons = int(mp_widget_toolbox->findChildren<QIdPushButtonImage*>().size());
    // The layout's size hint is cached: a button width set since it was taken is not in it.
    box->invalidate();
    box->activate();
    const int rest = box->sizeHint().width() - buttons * m_toolButtonWidth;
    const int available = width() - 10;  // less the central margins
    int chosen = 72;
    for (int w : {130, 112, 96, 84, 72})
        if (rest + buttons * w <= available) {
            chosen = w;
            break;
        }
    if (chosen != m_toolButtonWidth) {
        m_toolButtonWidth = chosen;
        setToolButtonWidth(*this, chosen);
        box->invalidate();
        box->activate();
    }
    if (area) {
        // The bar shows only where even the narrowest buttons do not fit, also in the frames
        // before the layout has settled.
        const int bar = area->horizontalScrollBar()->sizeHint().height();
        const bool scrolls = rest + buttons * chosen > available;
        area->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        area->setFixedHeight(mp_widget_toolbox->sizeHint().height() + (scrolls ? bar : 0));
    }
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitToolBox();
    const int w = dataTreeWidth(mp_gb_modelling->width());
    mp_app_data_tree->setMinimumWidth(w);
    mp_app_data_tree->setMaximumWidth(w);
    mp_statusBar->setMaximumWidth(width());
    // The viewer reports its size only once its GL context exists: pages over it follow the
    // window as well.
    if (mp_getStartedWidget) mp_getStartedWidget->slotParentResized();
    if (mp_importWidget) mp_importWidget->slotParentResized();
    if (mp_progressOverlay) mp_progressOverlay->slotParentResized();
    if (mp_hud) mp_hud->slotParentResized();
    if (mp_logWidget) mp_logWidget->slotParentResized();
    if (mp_settingsDialog) mp_settingsDialog->slotParentResized();
    LOG_DEBUG_STREAM("ResizeMainWindow: " << width() << " x " << height() << std::endl);
}

QString MainWindow::nextSnapshotFileName()
{
    const QFileInfo base(m_snapshot_info.base_name);
    const QString name = base.absolutePath() + "/" + base.baseName() + "." +
                         QString::asprintf("%05d", m_snapshot_info.number) + "." + base.suffix();
    ++m_snapshot_info.number;
    return name;
}

bool MainWindow::open_save_file(const std::vector<PolygonObject>& polygons, const QString& path)
{
    QJsonArray list;
    for (const PolygonObject& polygon : polygons) {
        QJsonObject json;
        polygon.to_json(json);
        list.append(json);
    }
    QJsonObject root;
    root.insert("polygon_list", list);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LOG_ERROR_STREAM("Couldn't open save file." << std::endl);
        return false;
    }
    return file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) > 0;
}

}  // namespace Xol
