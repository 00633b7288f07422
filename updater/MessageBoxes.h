#pragma once

#include <QMessageBox>
#include <QStringList>

// Every message box of the updater goes through here, so that a test can answer them the way
// a person would: after answerAutomatically(true) no box is shown, the text is recorded and
// OK is taken as the answer.
class MessageBoxes {
public:
    // Title-less boxes carry the application's name, as the platform's message boxes do.
    static void show(QWidget* parent, QMessageBox::Icon icon, const QString& text);

    static void answerAutomatically(bool on);
    static QStringList shownTexts();
    static void clearShownTexts();
};
