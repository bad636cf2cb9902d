#include "Data/DialogPrompt.h"

#include "Utils/Logger.h"

#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <mutex>

namespace Xol {

namespace {

std::mutex g_dialog_prompt_mutex;
std::shared_ptr<DialogPrompt> g_dialog_prompt;

bool dialog_prompt_has_widgets()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

int dialog_title_width(const QWidget& dialog, const QString& title)
{
    // The title bar's icon and its three buttons take about 120 pixels.
    return QFontMetrics(dialog.font()).horizontalAdvance(title) + 120;
}

void QtDialogPrompt::show_message(const MessageNotice& notice)
{
    if (!dialog_prompt_has_widgets())
    {
        LOG_WARNING("{}: {}", notice.title.toStdString(), notice.text.toStdString());
        return;
    }
    const QMessageBox::Icon icon = notice.icon == MessageNotice::Information ? QMessageBox::Information
                                   : notice.icon == MessageNotice::Warning   ? QMessageBox::Warning
                                                                             : QMessageBox::Critical;
    QMessageBox box(icon, notice.title, notice.text, QMessageBox::Ok, notice.parent);
    box.exec();
}

std::optional<double> QtDialogPrompt::ask_number(const NumberQuestion& question)
{
    if (!dialog_prompt_has_widgets())
    {
        LOG_WARNING("No user interface to ask \"{}\"", question.title.toStdString());
        return std::nullopt;
    }
    QInputDialog dialog(question.parent);
    dialog.setWindowTitle(question.title);
    dialog.setLabelText(question.label);
    dialog.setInputMode(QInputDialog::DoubleInput);
    dialog.setDoubleRange(question.minimum, question.maximum);
    dialog.setDoubleDecimals(question.decimals);
    dialog.setDoubleValue(question.value);
    dialog.setDoubleStep(question.step);
    // A window manager cuts a title longer than its window: the dialog is wide enough for the
    // whole title beside the title bar's icon and buttons. Its layout sets the dialog's size from
    // the contents, so the label takes the width.
    if (auto* label = dialog.findChild<QLabel*>())
        label->setMinimumWidth(dialog_title_width(dialog, question.title) - 24);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::clamp(dialog.doubleValue(), question.minimum, question.maximum);
}

std::optional<QColor> QtDialogPrompt::ask_color(const ColorQuestion& question)
{
    if (!dialog_prompt_has_widgets())
    {
        LOG_WARNING("No user interface to ask \"{}\"", question.title.toStdString());
        return std::nullopt;
    }
    QColorDialog::ColorDialogOptions options;
    if (question.show_alpha)
        options |= QColorDialog::ShowAlphaChannel;
    if (question.non_native)
        options |= QColorDialog::DontUseNativeDialog;
    const QColor color = QColorDialog::getColor(question.initial, question.parent, question.title, options);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

DialogPrompt& dialog_prompt()
{
    std::lock_guard<std::mutex> lock(g_dialog_prompt_mutex);
    if (!g_dialog_prompt)
        g_dialog_prompt = std::make_shared<QtDialogPrompt>();
    return *g_dialog_prompt;
}

std::shared_ptr<DialogPrompt> set_dialog_prompt(std::shared_ptr<DialogPrompt> prompt)
{
    std::lock_guard<std::mutex> lock(g_dialog_prompt_mutex);
    std::shared_ptr<DialogPrompt> previous = std::move(g_dialog_prompt);
    g_dialog_prompt = prompt ? std::move(prompt) : std::make_shared<QtDialogPrompt>();
    return previous;
}

}  // namespace Xol
