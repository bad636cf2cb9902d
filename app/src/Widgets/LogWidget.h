#pragma once
// The log page: an overlay over the main window's tree-and-viewer area that shows the
// messages of the running session (from the log sink) or an earlier session's log file as
// coloured HTML, and packs the log folder into a zip archive.

#include <QString>
#include <QWidget>

#include <atomic>

class QComboBox;
class QPushButton;
class QTextEdit;
class QTimer;

namespace Xol {

class LogWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LogWidget(QWidget* parent);

    // Finishes the set-up once: translucent style, compact lines, the earlier sessions of the
    // sink's log folder in the selector, and the connections that keep the view current.
    void init(bool translucent, bool compact);

    // Packs every "*<base name>.log" file of the sink's log folder as "Log/<name>" (deflate
    // level 9) into a zip archive written to `path`; the running session's entry is made of
    // the sink's records. A file that cannot be read is left out (with "Could not open file: "
    // on standard error). False when the archive cannot be built or the file not written.
    bool write_log_archive(const QString& path) const;

    // The session selector, the text view and the archive button (for tests).
    QComboBox* sessionSelector() const { return mp_cb_sessions; }
    QTextEdit* textView() const { return mp_te_log; }
    QPushButton* downloadButton() const { return mp_b_download; }
    QWidget* panel() const { return mp_widget; }
    // How often the whole view was built (for tests and benchmarks).
    int rebuildCount() const { return m_rebuilds; }
    // How many of the sink's records the running session's view holds.
    size_t shownRecordCount() const { return m_shownRecords; }

    // Where "Download Logs" asks for the destination; tests replace it. An empty result
    // cancels.
    using SavePathPrompt = QString (*)(QWidget* parent);
    static void setSavePathPrompt(SavePathPrompt prompt);

public slots:
    void slotParentResized();
    void slotHide();
    void slotShow();
    void slotUpdateLog();
    void slotZipLogs();

private slots:
    // New records: the view follows after a short delay, several records in one pass.
    void slotLogChanged();

private:
    // Appends the records the view does not show yet (running session only).
    void appendNewRecords();

    QWidget* mp_widget = nullptr;
    QComboBox* mp_cb_sessions = nullptr;
    QPushButton* mp_b_download = nullptr;
    QPushButton* mp_b_close = nullptr;
    QTextEdit* mp_te_log = nullptr;
    QTimer* mp_updateTimer = nullptr;
    bool m_compact = false;
    std::atomic<bool> m_updatePending{false};
    size_t m_shownRecords = 0;
    int m_rebuilds = 0;
};

}  // namespace Xol
