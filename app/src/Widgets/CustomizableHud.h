#pragma once
// The head-up display of the viewers: a transparent widget that covers its parent widget and
// carries small controls (HUD elements) in a column at the top left and a column at the top
// right. Input the elements leave alone passes on to the parent, and every mouse, wheel and
// context-menu event the HUD itself receives is re-emitted as a signal first (marked ignored),
// so that viewers fed through slots (the floor-plan editor) can follow it. GUI thread only;
// the event pointers of the signals are valid only during delivery.

#include <QWidget>

#include <utility>
#include <vector>

class QContextMenuEvent;
class QHBoxLayout;
class QMouseEvent;
class QSpacerItem;
class QVBoxLayout;
class QWheelEvent;

namespace Xol {

class StatusBar;

// What the HUD knows of its elements. Mixed into each element as the second base, after the
// element's Qt widget class. Destroying an element prints "HudElement destructor".
class HudElement
{
public:
    virtual ~HudElement();
    // Hides the element and clears the state its class names.
    virtual void reset() = 0;
    virtual void set_visible(bool visible) = 0;
    // The element itself, seen as a widget.
    virtual QWidget* widget() = 0;

    // The element's row in its HUD column; null until the element is first added.
    QHBoxLayout* mp_rowLayout = nullptr;
};

class CustomizableHud : public QWidget
{
    Q_OBJECT
public:
    using Column = std::pair<QVBoxLayout*, QSpacerItem*>;

    // The status bar is not owned and not used here; subclasses post their hints through it.
    // The HUD starts hidden and empty ("HUD: disable" is printed once).
    CustomizableHud(StatusBar* statusBar, QWidget* parent);
    ~CustomizableHud() override;

    // Makes the HUD the element's parent and adds it in a row of its own below the rows of the
    // chosen column, flush right on the right side and flush left on the left side. Returns the
    // element's index (its position in the element list). The element must not be null; a
    // column that does not exist asserts in debug builds and is taken as column 0.
    int add_element(HudElement* element, bool right, int column);
    // Deletes every element and its row; indices start again at 0.
    void clear_elements();
    // Sizes the HUD to its parent and shows it (the HUD stays at the parent's origin).
    void show_over_parent();
    // Resets every element (which hides it) and hides the HUD.
    void disable_all();

    StatusBar* statusBar() const { return mp_statusBar; }
    const std::vector<HudElement*>& elements() const { return m_elements; }
    const std::vector<Column>& rightColumns() const { return m_rightColumns; }
    const std::vector<Column>& leftColumns() const { return m_leftColumns; }

public slots:
    void slotParentResized();
    void slotButtonHover();
    void slotFocusParent();

signals:
    void signalButtonHover();
    void signalMouseDoubleClickEvent(QMouseEvent* _e);
    void signalMousePressEvent(QMouseEvent* _e);
    void signalMouseReleaseEvent(QMouseEvent* _e);
    void signalMouseMoveEvent(QMouseEvent* _e);
    void signalWheelEvent(QWheelEvent* _e);
    void signalContextMenuEvent(QContextMenuEvent* _e);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    StatusBar* mp_statusBar = nullptr;
    QHBoxLayout* mp_mainLayout = nullptr;
    std::vector<Column> m_rightColumns;
    std::vector<Column> m_leftColumns;
    QSpacerItem* mp_centreSpacer = nullptr;
    // In the order added; an element's position is its index.
    std::vector<HudElement*> m_elements;
};

}  // namespace Xol
