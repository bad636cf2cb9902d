#pragma once
// The mode registry of a viewer: named mode types, each a group of mutually exclusive,
// checkable actions in one shared popup menu. Every action carries type index x 1000 + its
// position in the type as data; the menu shows each type's actions before its separator.

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QString>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QWidget;

namespace Xol {

class ViewerModes : public QObject
{
    Q_OBJECT
public:
    struct ModeType
    {
        int current = -1;
        std::vector<QAction*> actions;  // owned
        QMenu* menu = nullptr;          // shared
        QAction* separator = nullptr;   // owned
        int id_base = 0;
        std::string name;
    };

    explicit ViewerModes(QWidget* parent);
    ~ViewerModes() override;
    ViewerModes(const ViewerModes&) = delete;
    ViewerModes& operator=(const ViewerModes&) = delete;

    void add_mode_type(const std::string& name, const std::string& text, bool checked, bool hidden);
    void add_pick_mode(const std::string& text, bool checked, bool hidden);
    void clear_draw_modes();
    void clear_pick_modes();
    QString current_pick_mode_text() const;
    // Index of the type, or -1 when there is none.
    int mode_type_id(const std::string& name) const;
    void exec_popup();

    QMenu* menu() const { return mp_menu; }
    const ModeType* mode_type(int index) const;

signals:
    void signalModeChanged(std::string name);

protected slots:
    void slot_menu_clicked(QAction* _action);

private:
    void clear_type(const std::string& name);

    // The menu's Qt parent may delete it first when both go with the window.
    QPointer<QMenu> mp_menu;
    std::vector<std::unique_ptr<ModeType>> m_types;
    std::map<std::string, int> m_type_ids;
};

}  // namespace Xol
