#include "Interaction/testing/ToolFakes.h"

#include <algorithm>

namespace Xol::InteractionTest {

int FakeHud::addButton(const std::string& name)
{
    buttons.push_back({name, true, true});
    return int(buttons.size()) - 1;
}

void FakeHud::setVisible(const std::string& name, bool visible)
{
    for (Button& b : buttons)
        if (b.name == name) b.visible = visible;
}

void FakeHud::setEnabled(const std::string& name, bool enabled)
{
    for (Button& b : buttons)
        if (b.name == name) b.enabled = enabled;
}

const FakeHud::Button* FakeHud::button(const std::string& name) const
{
    const auto it = std::find_if(buttons.begin(), buttons.end(), [&](const Button& b) { return b.name == name; });
    return it == buttons.end() ? nullptr : &*it;
}

std::vector<std::string> FakeHud::order() const
{
    std::vector<std::string> names;
    for (const Button& b : buttons) names.push_back(b.name);
    return names;
}

namespace {
template <class T>
bool take(std::deque<T>& queue, T& value, int& unanswered)
{
    if (queue.empty()) {
        ++unanswered;
        return false;
    }
    value = queue.front();
    queue.pop_front();
    return true;
}
}  // namespace

QString ScriptedDialogs::getOpenFileName(QWidget*, const QString& caption, const QString&, const QString&)
{
    asked.push_back(caption);
    QString file;
    take(files, file, unanswered);
    return file;
}

bool ScriptedDialogs::getDouble(QWidget*, const QString& title, const QString&, double& value, double, double, int)
{
    asked.push_back(title);
    return take(doubles, value, unanswered);
}

bool ScriptedDialogs::getText(QWidget*, const QString& title, const QString&, QString& text)
{
    asked.push_back(title);
    return take(texts, text, unanswered);
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& title, const QString&)
{
    asked.push_back(title);
    bool answer = false;
    take(answers, answer, unanswered);
    return answer;
}

void ScriptedDialogs::information(QWidget*, const QString& title, const QString&) { asked.push_back(title); }

}  // namespace Xol::InteractionTest
