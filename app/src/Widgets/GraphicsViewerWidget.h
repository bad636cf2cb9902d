#pragma once
// The base of the 2-D views on Qt's graphics view (the floor-plan editor derives from it):
// centred, antialiased, without scroll bars; rubber-band selection with the left button, panning
// with the right button, zoom by the wheel around the mouse. Overlays lying over the view hand
// their mouse and wheel events on through the slots, and follow its size through
// signalResized.

#include <QGraphicsView>

class QGraphicsScene;

namespace Xol {

class GraphicsViewerWidget : public QGraphicsView
{
    Q_OBJECT
public:
    explicit GraphicsViewerWidget(QWidget* parent);

    // Shows the scene (null for none) at the identity transformation.
    void set_scene(QGraphicsScene* scene);
    void show_over_parent();

signals:
    void signalResized();

public slots:
    void slotParentResized();
    void slotMouseDoubleClickEvent(QMouseEvent* _e);
    void slotMousePressEvent(QMouseEvent* _e);
    void slotMouseReleaseEvent(QMouseEvent* _e);
    void slotMouseMoveEvent(QMouseEvent* _e);
    void slotWheelEvent(QWheelEvent* _e);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace Xol
