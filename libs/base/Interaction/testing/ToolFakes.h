#pragma once
// Recording stand-ins for the HUD, the status bar, the dialogs, the clock and the diagnostic
// sink, so that tool tests can answer modal questions and assert what a tool showed.

#include "Interaction/ToolServices.h"

#include <QString>

#include <deque>
#include <string>
#include <vector>

namespace Xol::InteractionTest {

// HUD buttons in creation order with their visibility and enabled state.
class FakeHud
{
public:
    struct Button
    {
        std::string name;
        bool visible = true;
        bool enabled = true;
    };
    // Returns the button's index.
    int addButton(const std::string& name);
    void setVisible(const std::string& name, bool visible);
    void setEnabled(const std::string& name, bool enabled);
    const Button* button(const std::string& name) const;
    std::vector<std::string> order() const;
    std::vector<Button> buttons;
};

// Status-bar hints as a tool sets them.
class FakeStatusBar
{
public:
    struct Hint
    {
        QString text;
        int modifier = 0;
        int button = 0;
        QString keyText;
        int placement = 0;
        int width = 0;
    };
    void addHint(const Hint& hint) { hints.push_back(hint); }
    void clearHints() { hints.clear(); }
    void showMessage(const QString& text) { messages.push_back(text); }
    std::vector<Hint> hints;
    std::vector<QString> messages;
};

// Answers queued in order; a question without a queued answer is answered "cancel" and
// counted in `unanswered`.
class ScriptedDialogs : public DialogProvider
{
public:
    QString getOpenFileName(QWidget*, const QString& caption, const QString&, const QString&) override;
    bool getDouble(QWidget*, const QString& title, const QString&, double& value, double, double, int) override;
    bool getText(QWidget*, const QString& title, const QString&, QString& text) override;
    bool askYesNo(QWidget*, const QString& title, const QString&) override;
    void information(QWidget*, const QString& title, const QString& text) override;

    std::deque<QString> files, texts;
    std::deque<double> doubles;
    std::deque<bool> answers;
    std::vector<QString> asked;  // titles and captions in order
    int unanswered = 0;
};

// A clock that moves only when told.
class ManualClock : public Clock
{
public:
    std::int64_t now_ms() const override { return time; }
    void advance(std::int64_t ms) { time += ms; }
    std::int64_t time = 0;
};

// Keeps the lines instead of printing them.
class RecordingDiag : public Diag
{
public:
    void out(const std::string& line) override { outLines.push_back(line); }
    void err(const std::string& line) override { errLines.push_back(line); }
    std::vector<std::string> outLines, errLines;
};

}  // namespace Xol::InteractionTest
