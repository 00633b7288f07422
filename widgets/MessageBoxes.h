#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// Every message box of both programs goes through here, so that window flows can run
// headless: a test turns showing off, queues the answers a person would give, and reads back
// what would have been shown. Boxes are asked for on the application's thread; work on
// another thread hands its result there first.
namespace MessageBoxes {

struct Shown {
    QMessageBox::Icon icon;
    QString title; // empty: the platform's default title (the application's name)
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::NoButton; // none for an input box
};

// What a person answered: the button, and the state of a "don't ask again" box where the
// question has one.
struct Answer {
    QMessageBox::StandardButton button = QMessageBox::NoButton;
    bool checked = false;
};

// A box with the given buttons; the result is the button pressed (the default button, or the
// only one, when the box is closed otherwise).
QMessageBox::StandardButton show(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

void information(QWidget* parent, const QString& title, const QString& text);
// A Yes/No question; No is the default answer.
QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text);
// An error in the program's own words, titled with the product's name; the program goes on
// after it.
void error(QWidget* parent, const QString& text);

// Runs a command of a window; an error it throws is shown in the program's words with
// error() and the window goes on. False when the command failed.
bool guard(QWidget* parent, const std::function<void()>& command);

// A one-line input box; nothing when cancelled. While showing is off, the next queued text
// (nothing when none is queued).
std::optional<QString> inputText(
    QWidget* parent, const QString& title, const QString& prompt, const QString& initial = QString());

// For a dialog of our own that asks like a box (the alert before a picture edit): while
// showing is off, records it and gives the next queued answer (No when none is queued);
// nothing while boxes are shown, and the caller shows its dialog.
std::optional<Answer> answerInsteadOfShowing(const Shown& asked);

// Test seam: with showing off, no box appears; each box takes the next queued answer, or its
// default button when none is queued (No for a question, OK for a plain box), and is kept in
// the history. A running program shows its boxes and keeps no history.
void setShowing(bool showing);
void setNextAnswer(QMessageBox::StandardButton button, bool checked = false);
// The next input box's answer: a text, or nothing for Cancel.
void setNextText(std::optional<QString> text);
// The boxes asked for while showing was off, oldest first.
QList<Shown> history();
// Forgets the history and the queued answers.
void clearHistory();

} // namespace MessageBoxes
