#pragma once
// The one OpenGL widget of the main window. It owns the GL context, registers it for the GUI
// thread, sets the start-up GL state and hands every paint, resize and input event to the
// active viewer it hosts.

#include <QOpenGLWidget>

#include <functional>
#include <vector>

namespace Xol {

class ViewerBase;

class QGLViewerWidget : public QOpenGLWidget
{
    Q_OBJECT
public:
    explicit QGLViewerWidget(QWidget* parent = nullptr);
    ~QGLViewerWidget() override;

    // Appends the viewer, makes it active and returns its index.
    int addViewer(ViewerBase* viewer);
    void setActiveViewer(int index);

    int activeIndex() const { return m_active; }
    ViewerBase* activeViewer() const;
    const std::vector<ViewerBase*>& viewers() const { return m_viewers; }

    // Runs when the shader folder is missing at initialisation. The default ends the event
    // loop with code 1 (the program then exits with it); tests replace it.
    static void setMissingShadersHook(std::function<void()> hook);
    // Shows the critical box when the GL functions could not be loaded; tests replace it.
    static void setGLErrorBoxHook(std::function<void(QWidget*, const QString&, const QString&)> hook);

signals:
    void signalClosed();

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

protected slots:
    void closeEvent(QCloseEvent* event) override;

private:
    std::vector<ViewerBase*> m_viewers;
    int m_active = -1;
    int m_width = -1;
    int m_height = -1;
};

}  // namespace Xol
