/*
 * Each chooser first passes its title to one gate, which either hands back a queued answer or lets
 * Qt's dialog open. The switch, the queue and the titles live in one process-wide state, so they
 * last from one caller to the next until changed.
 */
#include "widgets/FileDialogs.h"

#include "platform/SpecialFolders.h"

#include <QFileDialog>
#include <QQueue>

#include <optional>

namespace FileDialogs {
namespace {

    struct State {
        bool showing = true;
        QQueue<QStringList> answers;
        QStringList history;
    };

    State& state()
    {
        static State s;
        return s;
    }

    // Records the chooser; the queued answer when showing is off.
    std::optional<QStringList> answerInsteadOfShowing(const QString& title)
    {
        State& s = state();
        // Recorded before the switch is looked at, so titles are kept while real dialogs open too.
        s.history.append(title);
        if (s.showing)
            return std::nullopt;
        // An empty list here still counts as an answer, a Cancel; only nullopt makes the caller
        // open a dialog.
        return s.answers.isEmpty() ? QStringList() : s.answers.dequeue();
    }

} // namespace

QString existingFolder(QWidget* parent, const QString& title)
{
    // value(0) gives an empty string for an empty list, so Cancel needs no case of its own. Of two
    // queued paths the second is dropped.
    if (const auto answer = answerInsteadOfShowing(title))
        return answer->value(0);
    return QFileDialog::getExistingDirectory(parent, title, platform::picturesFolderPath(), QFileDialog::ShowDirsOnly);
}

QStringList openFiles(QWidget* parent, const QString& title, const QString& filters)
{
    if (const auto answer = answerInsteadOfShowing(title))
        return *answer;
    return QFileDialog::getOpenFileNames(parent, title, platform::picturesFolderPath(), filters);
}

QString openFile(QWidget* parent, const QString& title, const QString& filters)
{
    if (const auto answer = answerInsteadOfShowing(title))
        return answer->value(0);
    return QFileDialog::getOpenFileName(parent, title, platform::picturesFolderPath(), filters);
}

void setShowing(bool showing)
{
    state().showing = showing;
}

void setNextAnswer(const QStringList& paths)
{
    state().answers.enqueue(paths);
}

QStringList history()
{
    return state().history;
}

void clearHistory()
{
    // The showing switch keeps its value.
    state().history.clear();
    state().answers.clear();
}

} // namespace FileDialogs
