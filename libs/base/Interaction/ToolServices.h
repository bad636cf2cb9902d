#pragma once
// What the tools ask of their surroundings besides the viewer: the time for click timing,
// modal questions, and a sink for their diagnostic lines. Each has a default for the running
// program and can be replaced (tests script the answers and read the lines).

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace Xol {

// A monotonic clock in milliseconds.
class Clock
{
public:
    virtual ~Clock();
    virtual std::int64_t now_ms() const;  // default: the steady clock
};
Clock& tool_clock();
// Installs a clock (null puts back the steady one) and returns the previous one.
std::shared_ptr<Clock> set_tool_clock(std::shared_ptr<Clock> clock);

// Modal questions of the tools. The default shows Qt's dialogs; yes/no questions go through
// the data layer's user prompt.
class DialogProvider
{
public:
    virtual ~DialogProvider();
    // Empty when cancelled.
    virtual QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                    const QString& filter);
    // False when cancelled (value untouched).
    virtual bool getDouble(QWidget* parent, const QString& title, const QString& label, double& value, double min,
                           double max, int decimals);
    virtual bool getText(QWidget* parent, const QString& title, const QString& label, QString& text);
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& text);
    virtual void information(QWidget* parent, const QString& title, const QString& text);
};
DialogProvider& dialog_provider();
std::shared_ptr<DialogProvider> set_dialog_provider(std::shared_ptr<DialogProvider> provider);

// The tools' exact output lines. Default: trace lines at the logger's debug level, error lines
// as logged warnings.
class Diag
{
public:
    virtual ~Diag();
    virtual void out(const std::string& line);
    virtual void err(const std::string& line);
};
Diag& diag();
std::shared_ptr<Diag> set_diag(std::shared_ptr<Diag> sink);

}  // namespace Xol
