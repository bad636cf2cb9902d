#include "Widgets/WidgetDialogs.h"

#include <QFileDialog>
#include <QMessageBox>

namespace Xol {

namespace WidgetDialogs {

namespace {

FileDialog& dialogs_file_hook()
{
    static FileDialog hook = [](QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                bool save) {
        return save ? QFileDialog::getSaveFileName(parent, caption, start, filter)
                    : QFileDialog::getOpenFileName(parent, caption, start, filter);
    };
    return hook;
}

MessageBox& dialogs_message_hook()
{
    static MessageBox hook = [](QWidget* parent, const QString& title, const QString& text,
                                const QString& informative) {
        QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
        box.setDefaultButton(QMessageBox::Ok);
        if (!informative.isEmpty())
            box.setInformativeText(informative);
        box.exec();
    };
    return hook;
}

}  // namespace

void setFileDialog(FileDialog dialog)
{
    if (dialog)
        dialogs_file_hook() = std::move(dialog);
}

void setMessageBox(MessageBox box)
{
    if (box)
        dialogs_message_hook() = std::move(box);
}

QString saveFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return dialogs_file_hook()(parent, caption, start, filter, true);
}

QString openFileName(QWidget* parent, const QString& caption, const QString& start, const QString& filter)
{
    return dialogs_file_hook()(parent, caption, start, filter, false);
}

void message(QWidget* parent, const QString& title, const QString& text, const QString& informative)
{
    dialogs_message_hook()(parent, title, text, informative);
}

}  // namespace WidgetDialogs

}  // namespace Xol
