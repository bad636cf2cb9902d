#pragma once
// Scripted stand-ins for the user-interface interfaces of DataUi.h: they record what the
// data code did to them and answer from a script, so tests and batch runs need no widgets.

#include "Data/DataUi.h"
#include "Data/DialogPrompt.h"

#include <deque>
#include <optional>
#include <vector>

namespace Xol {

class ScriptedDataTreeRow : public DataTreeRow
{
public:
    explicit ScriptedDataTreeRow(bool check_button = true, bool exported_button = true)
        : m_has_check(check_button), m_has_exported(exported_button)
    {
    }

    void set_text(const QString& text) override { m_text = text; ++text_changes; }
    QString text() const override { return m_text; }
    bool has_check_button() const override { return m_has_check; }
    void set_checked(bool checked) override
    {
        if (m_has_check)
        {
            m_checked = checked;
            ++check_changes;
        }
    }
    bool is_checked() const override { return m_checked; }
    bool has_exported_button() const override { return m_has_exported; }
    void set_exported_icon(const QString& resource) override { exported_icon = resource; }
    void set_exported_tool_tip(const QString& text) override { exported_tool_tip = text; }

    int text_changes = 0;
    int check_changes = 0;
    QString exported_icon;
    QString exported_tool_tip;

private:
    bool m_has_check;
    bool m_has_exported;
    bool m_checked = false;
    QString m_text;
};

// Answers with the scripted values; records which options the entry made visible.
class ScriptedExportDialog : public ExportDialog
{
public:
    explicit ScriptedExportDialog(ExportDialogRequest request = {}) : request(std::move(request)) {}

    void set_embed_sketch_visible(bool v) override { embed_sketch_visible = v; }
    void set_user_coordinates_visible(bool v) override { user_coordinates_visible = v; }
    void set_millimeter_visible(bool v) override { millimeter_visible = v; }
    void set_watertight_visible(bool v) override { watertight_visible = v; }
    void set_points_as_crosses_visible(bool v) override { points_as_crosses_visible = v; }

    bool run() override { ++runs; return accept; }
    QStringList selected_files() const override { return files; }
    QString selected_name_filter() const override { return name_filter; }

    bool embed_sketch_checked() const override { return embed_sketch_visible && embed_sketch; }
    bool user_coordinates_checked() const override { return user_coordinates_visible && user_coordinates; }
    bool millimeter_checked() const override { return millimeter_visible && millimeter; }
    bool watertight_checked() const override { return watertight_visible && watertight; }
    bool points_as_crosses_checked() const override { return points_as_crosses_visible && points_as_crosses; }

    ExportDialogRequest request;
    // Visibility as set by the entry (the Qt dialog's start values).
    bool embed_sketch_visible = false, user_coordinates_visible = false, millimeter_visible = true,
         watertight_visible = false, points_as_crosses_visible = false;
    // The scripted answers.
    bool accept = true;
    QStringList files;
    QString name_filter;
    bool embed_sketch = false, user_coordinates = false, millimeter = false, watertight = false,
         points_as_crosses = false;
    int runs = 0;
};

// Answers questions from a queue (No when it runs dry) and records every question asked.
class ScriptedUserPrompt : public UserPrompt
{
public:
    bool ask_yes_no(const YesNoQuestion& question) override
    {
        asked.push_back(question);
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<bool> answers;
    std::vector<YesNoQuestion> asked;
};

// Records every message and question; answers questions from queues (nothing, that is
// Cancel, when a queue runs dry).
class ScriptedDialogPrompt : public DialogPrompt
{
public:
    void show_message(const MessageNotice& notice) override { messages.push_back(notice); }
    std::optional<double> ask_number(const NumberQuestion& question) override
    {
        number_questions.push_back(question);
        if (numbers.empty())
            return std::nullopt;
        const std::optional<double> answer = numbers.front();
        numbers.pop_front();
        return answer;
    }
    std::optional<QColor> ask_color(const ColorQuestion& question) override
    {
        color_questions.push_back(question);
        if (colors.empty())
            return std::nullopt;
        const std::optional<QColor> answer = colors.front();
        colors.pop_front();
        return answer;
    }

    std::deque<std::optional<double>> numbers;
    std::deque<std::optional<QColor>> colors;
    std::vector<MessageNotice> messages;
    std::vector<NumberQuestion> number_questions;
    std::vector<ColorQuestion> color_questions;
};

}  // namespace Xol
