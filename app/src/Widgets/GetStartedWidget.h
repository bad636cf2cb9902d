#pragma once
// The start page over the data-tree-and-viewer area: the headline, a row to create a project
// and a row to load one (each a description and a large image button) and the recently used
// project files as links. The main window connects the buttons and the link signal to its own
// project slots.

#include <QString>
#include <QWidget>

#include <memory>

namespace Ui {
class DialogStartScreen;
}

namespace Xol {

class RecentFiles;

class GetStartedWidget : public QWidget
{
    Q_OBJECT
public:
    GetStartedWidget(RecentFiles* recent_files, QWidget* parent);
    ~GetStartedWidget() override;

    void set_descriptions(const QString& create_text, const QString& load_text);
    QWidget* create_button() const;
    QWidget* load_button() const;
    // Rebuilds the list of recent projects (nothing, not even the heading, when it is empty).
    void update_recent_files();
    // The label text of the recent list.
    QString recent_files_text() const;

    // The rich text of a description row with its heading.
    static QString description_html(const QString& heading, const QString& text);

signals:
    void signalOpenRecent(QString path);

public slots:
    void slotParentResized();
    void slotHide();
    void slotShow();

protected slots:
    // The link is a file URL; the signal carries the local path.
    void slotRecentFileClicked(QString link);

private:
    RecentFiles* mp_recentFiles;
    std::unique_ptr<Ui::DialogStartScreen> mp_ui;
    QWidget* mp_content = nullptr;
};

}  // namespace Xol
