/*
 * Supplies the tools' clock, dialogs and diagnostic output through one process-wide holder per
 * service type. The accessors return a reference to the instance installed at that moment; the
 * setters swap it and hand the old one back for a later restore. Fetch the service anew for each
 * use, because a reference held across a swap dangles once the last owner of the old instance lets
 * go. Swaps take no lock, so they must not overlap use on another thread.
 */
#include "Interaction/ToolServices.h"

#include "Utils/LogStream.h"

#include "Data/DataUi.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <chrono>
#include <iostream>

namespace Xol {

namespace {

// Replaceable process-wide service with a default instance.
template <class T>
struct Slot
{
    std::shared_ptr<T> current = std::make_shared<T>();
    std::shared_ptr<T> replace(std::shared_ptr<T> next)
    {
        std::shared_ptr<T> previous = current;
        // Null installs a newly made default, which keeps current non-null for the accessors that
        // dereference it untested.
        current = next ? std::move(next) : std::make_shared<T>();
        return previous;
    }
};

template <class T>
Slot<T>& slot()
{
    // Built on first use, one per T, so a call during static initialisation already finds a
    // default instance.
    static Slot<T> s;
    return s;
}

}  // namespace

Clock::~Clock() = default;

std::int64_t Clock::now_ms() const
{
    // The steady clock's epoch is arbitrary, so only differences between two readings mean
    // anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Clock& tool_clock() { return *slot<Clock>().current; }
std::shared_ptr<Clock> set_tool_clock(std::shared_ptr<Clock> clock) { return slot<Clock>().replace(std::move(clock)); }

DialogProvider::~DialogProvider() = default;

QString DialogProvider::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                        const QString& filter)
{
    return QFileDialog::getOpenFileName(parent, caption, directory, filter);
}

bool DialogProvider::getDouble(QWidget* parent, const QString& title, const QString& label, double& value, double min,
                               double max, int decimals)
{
    bool ok = false;
    const double v = QInputDialog::getDouble(parent, title, label, value, min, max, decimals, &ok);
    if (ok) value = v;
    return ok;
}

bool DialogProvider::getText(QWidget* parent, const QString& title, const QString& label, QString& text)
{
    bool ok = false;
    // Qt returns a null string on cancel, so the result goes to a local first and the caller's
    // text survives.
    const QString t = QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
    if (ok) text = t;
    return ok;
}

bool DialogProvider::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    YesNoQuestion question;
    question.parent = parent;
    question.title = title;
    question.text = text;
    question.warning = false;
    return user_prompt().ask_yes_no(question);
}

void DialogProvider::information(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox::information(parent, title, text);
}

DialogProvider& dialog_provider() { return *slot<DialogProvider>().current; }
std::shared_ptr<DialogProvider> set_dialog_provider(std::shared_ptr<DialogProvider> provider)
{
    return slot<DialogProvider>().replace(std::move(provider));
}

Diag::~Diag() = default;
void Diag::out(const std::string& line) { LOG_DEBUG_STREAM(line << std::endl); }
// The line is passed as an argument, not as the format, so braces in it are printed as they stand.
void Diag::err(const std::string& line) { LOG_WARNING("{}", line); }

Diag& diag() { return *slot<Diag>().current; }
std::shared_ptr<Diag> set_diag(std::shared_ptr<Diag> sink) { return slot<Diag>().replace(std::move(sink)); }

}  // namespace Xol
