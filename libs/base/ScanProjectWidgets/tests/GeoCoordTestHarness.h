#pragma once
// A window holding the georeferenced-targets list beside free room for its report panel, the
// targets it shows, and a helper that answers the next modal dialog from the event loop.

#include "Utils/tests/TestApp.h"
#include "ScanProject/GeoreferencedTarget.h"
#include "ScanProjectWidgets/GeoCoordWidget.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace Xol {

// Opens the protected slots for calls with items the table does not hold.
class GeoCoordWidgetProbe : public GeoCoordWidget
{
public:
    using GeoCoordWidget::GeoCoordWidget;
    using GeoCoordWidget::slotItemDoubleClicked;
    using GeoCoordWidget::slotTrashClicked;
    using GeoCoordWidget::slotUseClicked;
};

inline GeoreferencedTarget geoCoordTarget(const std::string& name, int type, bool manual, int detections, int used)
{
    GeoreferencedTarget target;
    target.type = type;
    target.setName(name);
    if (manual)
        target.manualCorrespondence = std::make_shared<int>(1);
    for (int i = 0; i < detections; ++i) {
        TargetDetection detection;
        detection.properties.set_int("usedForTargetLocation", i < used ? 1 : 0);
        detection.properties.set_int("numInliers", 20 + i);
        detection.properties.set_double("aveError", 0.001 * (i + 1));
        target.detections.push_back(detection);
    }
    return target;
}

struct GeoCoordHarness
{
    bool appStarted = Xol::Testing::widget_app() != nullptr;  // before the first widget
    QWidget window;
    GeoCoordWidgetProbe* widget = nullptr;
    GeoreferencedTargetVec targets;
    GeoreferencedTransformation transformation;

    explicit GeoCoordHarness(std::vector<GeoreferencedTarget> list, bool attach = true)
    {
        window.resize(900, 470);
        widget = new GeoCoordWidgetProbe(&window);
        widget->move(12, 20);
        targets.targets = std::move(list);
        if (attach) {
            widget->setTargets(&targets);
            widget->setTransformation(&transformation);
        }
        widget->fillTable();
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QTableWidget* table() const { return widget->findChild<QTableWidget*>("mp_tw_geocoords"); }
    QPushButton* cellButton(int row, int column) const
    {
        QWidget* cell = table()->cellWidget(row, column);
        return cell ? cell->findChild<QPushButton*>() : nullptr;
    }
    QPushButton* formButton(const char* name) const { return widget->findChild<QPushButton*>(name); }
    QString label(int row) const { return table()->item(row, 0)->text(); }

    void doubleClickRow(int row) const
    {
        // As the window system delivers it: press, release, double click (which runs the modal
        // dialog), release.
        QWidget* viewport = table()->viewport();
        const QPoint p = table()->visualItemRect(table()->item(row, 0)).center();
        QTest::mouseClick(viewport, Qt::LeftButton, {}, p);
        QMouseEvent dclick(QEvent::MouseButtonDblClick, p, viewport->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton,
                           Qt::NoModifier);
        QApplication::sendEvent(viewport, &dclick);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, p);
    }
};

// Runs `answer` on the next modal dialog once it is shown; *answered tells whether it ran.
inline std::shared_ptr<bool> geoCoordAnswerNextDialog(std::function<void(QDialog*)> answer)
{
    auto answered = std::make_shared<bool>(false);
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer, answered] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        *answered = true;
        answer(dialog);
    });
    timer->start();
    // A dialog that never opens must not leave the timer running into later tests.
    QTimer::singleShot(5000, timer, [timer] { timer->deleteLater(); });
    return answered;
}

inline void geoCoordPress(QDialog* dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog->findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

}  // namespace Xol
