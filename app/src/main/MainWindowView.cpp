// The main window's keys, the input block during camera flights, the side panel's width rule
// and the file helpers of snapshots and polygon lists.
#include "main/MainWindow.h"

#include "Widgets/LogWidget.h"
#include "Widgets/SettingsConfigDialog.h"
#include "Widgets/GetStartedWidget.h"
#include "Widgets/HudWidget.h"
#include "Widgets/ImportWidget.h"

#include "Data/PolygonObject.h"
#include "Utils/Logger.h"
#include "Widgets/QGLViewerWidget.h"
#include "main/Startup.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QResizeEvent>

#include <iostream>

namespace Xol {

void MainWindow::keyPressEvent(QKeyEvent* event)
{
    std::cout << "MainWindow::keyPressEvent" << std::endl;
    switch (event->key()) {
    case Qt::Key_Escape:
        slotSetIdle();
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

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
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
    std::cout << "ResizeMainWindow: " << width() << " x " << height() << std::endl;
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
        std::cerr << "Couldn't open save file." << std::endl;
        return false;
    }
    return file.write(QJsonDocument(root).toJson(QJsonDocument::Indented)) > 0;
}

}  // namespace Xol
