/*
 * Tests both implementations of DialogPrompt: the scripted one, which records questions and
 * answers from queues, and the Qt one, which opens modal dialogs. A Qt call blocks until its
 * dialog closes, so the answer has to be scheduled before the question is asked. The active prompt
 * is shared by the whole process, so a test that replaces it puts the previous one back.
 */
#include "Data/DataUiScripted.h"
#include "Data/DialogPrompt.h"

#include <QApplication>
#include <QColorDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace Xol;

namespace {

// Makes a widget application if there is none yet, and returns false if another test has already
// made one without widgets. A platform chosen in the environment is respected; otherwise no
// display is needed.
bool dialog_prompt_test_app()
{
    if (!QCoreApplication::instance())
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps references to argc and argv for as long as it lives, so they must be
        // static.
        static int argc = 1;
        static char name[] = "XolDataTests";
        static char* argv[] = {name, nullptr};
        static QApplication* app = new QApplication(argc, argv);
        (void)app;
    }
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

// Runs answer on the modal dialog of type Dialog once it is shown.
template <class Dialog>
void dialog_prompt_answer(std::function<void(Dialog*)> answer)
{
    // Polls every 10 ms, since the dialog does not exist yet when this is called; its own event
    // loop runs the timer. While no modal dialog of the wanted type is open the timer just keeps
    // going.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer]() {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget()))
        {
            // Stopped before answering, so the answer cannot be given twice if it runs the event
            // loop. The timer is inside its own signal here, hence the deferred deletion.
            timer->stop();
            timer->deleteLater();
            answer(dialog);
        }
    });
    timer->start();
}

}  // namespace

TEST(DialogPrompt, ScriptedPromptRecordsAndAnswersFromItsQueues)
{
    auto scripted = std::make_shared<ScriptedDialogPrompt>();
    std::shared_ptr<DialogPrompt> previous = set_dialog_prompt(scripted);
    // The first question gets 2.5, the second an explicit cancel, and the third finds the queue
    // empty, which also counts as a cancel.
    scripted->numbers = {2.5, std::nullopt};
    scripted->colors = {QColor("#102030")};
    dialog_prompt().show_message({nullptr, "Error", "Expecting two anti-parallel polyline clusters."});
    NumberQuestion question;
    question.title = "Override measured wall thickness?";
    EXPECT_EQ(dialog_prompt().ask_number(question), 2.5);
    EXPECT_EQ(dialog_prompt().ask_number(question), std::nullopt);
    EXPECT_EQ(dialog_prompt().ask_number(question), std::nullopt) << "a dry queue cancels";
    EXPECT_EQ(dialog_prompt().ask_color({}), QColor("#102030"));
    EXPECT_EQ(dialog_prompt().ask_color({}), std::nullopt);
    ASSERT_EQ(scripted->messages.size(), 1u);
    // The notice was given without an icon, so this pins the default.
    EXPECT_EQ(scripted->messages[0].icon, MessageNotice::Critical);
    // Questions are recorded even when they are cancelled.
    EXPECT_EQ(scripted->number_questions.size(), 3u);
    EXPECT_EQ(scripted->color_questions.size(), 2u);

    // The setter returns the prompt it replaces, which is how the previous one can be restored.
    EXPECT_EQ(set_dialog_prompt(nullptr), scripted);
    EXPECT_NE(dynamic_cast<QtDialogPrompt*>(&dialog_prompt()), nullptr) << "null puts back the Qt dialogs";
    set_dialog_prompt(previous);
}

TEST(DialogPrompt, QtDialogsAreAnsweredAndCancelled)
{
    if (!dialog_prompt_test_app())
        GTEST_SKIP() << "another test made a non-widget application object";
    QtDialogPrompt prompt;

    QString shown;
    // Capturing locals by reference works because show_message returns only after the box is
    // closed.
    dialog_prompt_answer<QMessageBox>([&](QMessageBox* box) {
        shown = box->windowTitle() + "|" + box->text() + "|" + QString::number(int(box->icon()));
        box->accept();
    });
    prompt.show_message({nullptr, "Error", "Expecting two anti-parallel polyline clusters.", MessageNotice::Critical});
    EXPECT_EQ(shown, QString("Error|Expecting two anti-parallel polyline clusters.|%1").arg(int(QMessageBox::Critical)));

    NumberQuestion question;
    question.title = "Override measured wall thickness?";
    question.label = "Wall thickness:";
    question.value = 0.3;
    int decimals = -1;
    dialog_prompt_answer<QInputDialog>([&](QInputDialog* dialog) {
        decimals = dialog->doubleDecimals();
        dialog->setDoubleValue(0.24);
        dialog->accept();
    });
    const std::optional<double> entered = prompt.ask_number(question);
    ASSERT_TRUE(entered);
    // The entered 0.24 replaces the offered 0.3, and needs the two decimals checked next: with one
    // it would be rounded to 0.2.
    EXPECT_NEAR(*entered, 0.24, 1e-9);
    EXPECT_EQ(decimals, 2);
    dialog_prompt_answer<QInputDialog>([](QInputDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(prompt.ask_number(question), std::nullopt);

    // A long title (the French one of this question) is not cut: the dialog is wider than it.
    question.title = QString::fromUtf8("Remplacer l\u2019\u00e9paisseur de mur mesur\u00e9e ?");
    int width = 0, title = 0;
    dialog_prompt_answer<QInputDialog>([&](QInputDialog* dialog) {
        width = dialog->width();
        title = dialog->fontMetrics().horizontalAdvance(dialog->windowTitle());
        dialog->reject();
    });
    EXPECT_EQ(prompt.ask_number(question), std::nullopt);
    // The extra 100 pixels leave room beside the title text for the window frame and its buttons.
    EXPECT_GE(width, title + 100);

    ColorQuestion colorQuestion;
    colorQuestion.title = "Area ground color";
    colorQuestion.initial = QColor("#ffffff");
    bool alpha = false;
    dialog_prompt_answer<QColorDialog>([&](QColorDialog* dialog) {
        alpha = dialog->testOption(QColorDialog::ShowAlphaChannel);
        dialog->setCurrentColor(QColor("#336699"));
        dialog->accept();
    });
    EXPECT_EQ(prompt.ask_color(colorQuestion), QColor("#336699"));
    // The colour dialog must offer transparency, though the colour chosen here is opaque.
    EXPECT_TRUE(alpha);
    dialog_prompt_answer<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
    EXPECT_EQ(prompt.ask_color(colorQuestion), std::nullopt);
}
