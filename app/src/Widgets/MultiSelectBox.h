#pragma once
// A compact, collapsible check list: a title row with an expand button, a one-line summary of
// the checked entries, a search field filtering the list by prefix, the entries (tri-state
// check boxes, each named by a key and shown with a display text) and a field for requesting a
// new entry. Every change of an entry's check state and every request for a new entry is
// reported as a signal; the box never adds a requested entry itself. GUI thread only.

#include <QListWidgetItem>
#include <QString>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;

namespace Xol {

// One entry: the list row, with the entry's key and its check box (the row's widget, owned by
// the list). The display text is the check box's text.
class MultiSelectBoxItem : public QListWidgetItem
{
public:
    explicit MultiSelectBoxItem(const QString& key) : m_key(key) {}
    QString m_key;
    QCheckBox* mp_checkBox = nullptr;
};

// The widgets of the form "MultiSelectBoxUI", by their object names.
struct MultiSelectBoxForm
{
    QVBoxLayout* verticalLayout_2 = nullptr;
    QWidget* mCentralWidget = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* mTitle = nullptr;
    QPushButton* mExpandButton = nullptr;
    QFrame* line = nullptr;
    QLabel* mHeader = nullptr;
    QLineEdit* mSearchBar = nullptr;
    QListWidget* mListWidget = nullptr;
    QLineEdit* mNewBar = nullptr;

    void setupUi(QWidget* box);
    void retranslateUi(QWidget* box);
};

class MultiSelectBox : public QWidget
{
    Q_OBJECT
public:
    // Display text, then key.
    using Entry = std::pair<QString, QString>;

    // Starts collapsed (shaded) with the search and new-item bars enabled.
    explicit MultiSelectBox(QWidget* parent = nullptr);
    ~MultiSelectBox() override;

    // False (nothing changed) for an empty display text, and for a key already held, which
    // also prints "Found duplicate at <i>: <text> - <key>".
    bool add_item(const Entry& entry, Qt::CheckState state);
    void clear_items();
    // Null when no entry has the key.
    MultiSelectBoxItem* find_item(const QString& key) const;
    // Replaces out by the entries whose check box has the state, in insertion order.
    void items_with_state(std::vector<MultiSelectBoxItem*>& out, Qt::CheckState state) const;
    // Unchecks every entry, then checks those whose key is listed (unknown keys are ignored).
    void set_checked(const std::vector<std::string>& keys);
    void set_title(const QString& title);
    void set_header_visible(bool visible);
    void set_search_visible(bool visible);
    void set_new_item_bar_visible(bool visible);
    // Emits shadeStateChanged only when the flag changes.
    void set_shaded(bool shaded);
    bool shaded() const { return m_shaded; }
    // The summary line: "[text]" per checked entry, partially checked ones in the disabled
    // text colour; also its tool tip.
    void update_summary();

    const MultiSelectBoxForm& form() const { return *mp_form; }
    std::size_t count() const { return m_items.size(); }

signals:
    void signalItemStateChanged(QString, int);
    void signalNewItemRequested(QString);
    void shadeStateChanged(bool);

private:
    void onItemStateChanged(const QString& key, int state);
    void onItemClicked(const QString& key);
    void onRowClicked(QListWidgetItem* item);
    void onSearchChanged(const QString& text);
    void onSearchReturn();
    void onNewItemReturn();
    void onExpandClicked();
    void apply_shade_state();
    void update_list_height();

    std::unique_ptr<MultiSelectBoxForm> mp_form;
    std::map<QString, std::shared_ptr<MultiSelectBoxItem>> m_index;
    std::vector<std::shared_ptr<MultiSelectBoxItem>> m_items;
    bool m_newItemBarEnabled = true;
    bool m_searchBarEnabled = true;
    bool m_shaded = true;
};

}  // namespace Xol
