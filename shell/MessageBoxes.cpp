/*
 * Records each question and error in one shared state before deciding whether a box appears, so
 * the history reads the same with showing on or off.
 */
#include "shell/MessageBoxes.h"

#include "settings/uConfig.h"

#include <QQueue>

namespace MessageBoxes {
namespace {

    struct State {
        bool showing = true;
        QQueue<QMessageBox::StandardButton> answers;
        QList<Shown> history;
    };

    State& state()
    {
        static State s;
        return s;
    }

} // namespace

QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text)
{
    state().history.append({ QMessageBox::Question, title, text });
    // Answers leave in the order they were queued, and only while showing is off; a box that is
    // really shown uses none up.
    if (!state().showing)
        return state().answers.isEmpty() ? QMessageBox::No : state().answers.dequeue();
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
}

void error(QWidget* parent, const QString& text)
{
    state().history.append({ QMessageBox::Critical, TConfig::kProductName, text });
    if (state().showing)
        QMessageBox::critical(parent, TConfig::kProductName, text);
}

void setShowing(bool showing)
{
    state().showing = showing;
}

void setNextAnswer(QMessageBox::StandardButton answer)
{
    state().answers.enqueue(answer);
}

const QList<Shown>& history()
{
    return state().history;
}

void clearHistory()
{
    // Unused answers go too, so none reaches a later question. The showing switch stays as it is.
    state().history.clear();
    state().answers.clear();
}

} // namespace MessageBoxes
