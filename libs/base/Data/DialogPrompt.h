#pragma once
// The modal dialogs the floor-plan code and its editor open besides yes/no questions (which go
// through UserPrompt, DataUi.h): a message box with one OK button, a floating-point number
// input and a colour choice. Behind this interface so that the code runs without widgets and
// tests answer from a script (ScriptedDialogPrompt, DataUiScripted.h).

#include <QColor>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace Xol {

struct MessageNotice
{
    enum Icon { Information, Warning, Critical };

    QWidget* parent = nullptr;
    QString title;
    QString text;
    Icon icon = Critical;
};

// QInputDialog::getDouble's arguments.
struct NumberQuestion
{
    QWidget* parent = nullptr;
    QString title;
    QString label;
    double value = 0.0;
    double minimum = 0.0;
    double maximum = 99999999.0;
    int decimals = 2;
    double step = 0.01;
};

// QColorDialog::getColor's arguments.
struct ColorQuestion
{
    QWidget* parent = nullptr;
    QString title;
    QColor initial;
    bool show_alpha = true;
    bool non_native = true;
};

class DialogPrompt
{
public:
    virtual ~DialogPrompt() = default;
    // Shows the message until the user closes it.
    virtual void show_message(const MessageNotice& notice) = 0;
    // The entered value (within the range) on OK; nothing on Cancel.
    virtual std::optional<double> ask_number(const NumberQuestion& question) = 0;
    // A valid chosen colour on OK; nothing on Cancel.
    virtual std::optional<QColor> ask_color(const ColorQuestion& question) = 0;
};

// The Qt dialogs (QMessageBox, QInputDialog, QColorDialog), modal. Without a running
// QApplication nothing can be shown: a message is logged, questions are answered with nothing.
// The least width of a dialog whose window title must be shown whole.
int dialog_title_width(const QWidget& dialog, const QString& title);

class QtDialogPrompt : public DialogPrompt
{
public:
    void show_message(const MessageNotice& notice) override;
    std::optional<double> ask_number(const NumberQuestion& question) override;
    std::optional<QColor> ask_color(const ColorQuestion& question) override;
};

// The prompt the floor-plan code asks through; a QtDialogPrompt until another one is installed.
DialogPrompt& dialog_prompt();
// Installs a prompt (null puts back the Qt one) and returns the previous one.
std::shared_ptr<DialogPrompt> set_dialog_prompt(std::shared_ptr<DialogPrompt> prompt);

}  // namespace Xol
