#pragma once
// Tool hints in the main window's status bar: each hint an optional bold key label and a text,
// hints separated by thin vertical lines, ordinary hints on the left and permanent hints on the
// right. Hints carry process-wide unique ids from a pool that hands out the smallest released
// id first; timed hints remove themselves after their timeout.

#include <QObject>
#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

class QLabel;
class QStatusBar;
class QTimer;
class QWidget;

namespace Xol {

class StatusBar : public QObject
{
    Q_OBJECT
public:
    struct Info
    {
        // Takes the next id from the pool (copies keep the id).
        Info(const QString& text, int modifier = 0, int mouseButton = 0, const QString& keyText = QString(),
             int placement = 0, int minimumWidth = -1);

        // Bold "<keys>:" label, or null when there is neither key text nor modifier nor button.
        QLabel* key_label(QWidget* parent) const;
        QLabel* text_label(QWidget* parent) const;

        std::size_t id;
        QString text;
        int modifier = 0;       // 0 none, 1 Shift, 2 Ctrl, 4 Alt
        int mouse_button = 0;   // 0 none, 1 left, 2 middle, 4 right, 8 wheel, 16 double right
        QString key_text;       // replaces modifier and button as the key label
        int placement = 0;      // 0 left, otherwise permanent (right)
        int minimum_width = -1;
        bool timed = false;
        std::shared_ptr<QTimer> timer;
    };

    explicit StatusBar(QStatusBar* statusBar);
    ~StatusBar() override;

    // Adds the hint or replaces the one with the same modifier, button and key text; a timeout
    // above 0 removes it again after that many milliseconds.
    void add_info(const Info& info, int timeoutMs);
    // Removes every hint that is not timed, or with all every hint.
    void remove_infos(bool all);

    // Returns an id to the pool (nothing happens when it is already there).
    static void release_info_id(std::size_t id);

    const std::vector<Info>& infos() const { return m_infos; }
    QStatusBar* statusBar() const { return mp_statusBar; }

public slots:
    void slotSelfRemoveInfo(size_t _uid);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    // Shows the left key hints, in order, while each fits whole beside what always stays; the
    // others are hidden and listed in the bar's tool tip.
    void fit_hints();
    void drop(std::vector<Info>::iterator it);

    QStatusBar* mp_statusBar;
    std::vector<Info> m_infos;
    // The widgets this bar added to the QStatusBar; a rebuild deletes only these.
    std::vector<QWidget*> m_widgets;
    // The widgets of each left key hint (its separator, key and text), in order.
    std::vector<std::vector<QWidget*>> m_hintGroups;
};

}  // namespace Xol
