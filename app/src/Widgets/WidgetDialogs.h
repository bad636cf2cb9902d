#pragma once
// The modal file dialogs and message boxes of the report pages and the main window's export
// slots, behind replaceable functions so that tests can answer them.

#include <QString>

#include <functional>

class QWidget;

namespace Xol {

namespace WidgetDialogs {

// Save (true) or open (false) file dialog: parent, caption, start file or folder, filter;
// returns the chosen file, "" when cancelled. The default is QFileDialog.
using FileDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&, bool)>;
// A modal box with one Ok button: parent, title, text, informative text; warning icon.
using MessageBox = std::function<void(QWidget*, const QString&, const QString&, const QString&)>;

void setFileDialog(FileDialog dialog);
void setMessageBox(MessageBox box);

QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter);
void message(QWidget* parent, const QString& title, const QString& text, const QString& informative = QString());

}  // namespace WidgetDialogs

}  // namespace Xol
