#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

class QWidget;

// Every message box of the program goes through here, so that window flows can run headless:
// a test switches showing off, queues the answers a person would give, and reads back what
// would have been shown.
namespace MessageBoxes {

struct Shown {
    QMessageBox::Icon icon;
    QString title;
    QString text;
};

// A Yes/No question; No is the default answer.
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text);
// An error in the program's own words; the program goes on after it.
void error(QWidget* parent, const QString& text);

// Test seam: with showing off, no box appears; question() takes the next queued answer (No
// when none is queued).
void setShowing(bool showing);
void setNextAnswer(QMessageBox::StandardButton answer);
const QList<Shown>& history();
void clearHistory();

} // namespace MessageBoxes
