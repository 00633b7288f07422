/*
 * Passes each text to a modal box or, in automatic mode, to a list; mode and list are shared by
 * the whole process.
 */
#include "updater/MessageBoxes.h"

namespace {
bool automatic = false;
QStringList shown;
} // namespace

void MessageBoxes::show(QWidget* parent, QMessageBox::Icon icon, const QString& text)
{
    if (automatic) {
        shown.append(text);
        return;
    }
    QMessageBox box(icon, QString(), text, QMessageBox::Ok, parent);
    box.exec();
}

void MessageBoxes::answerAutomatically(bool on)
{
    // Texts recorded so far stay in the list.
    automatic = on;
}

QStringList MessageBoxes::shownTexts()
{
    return shown;
}

void MessageBoxes::clearShownTexts()
{
    shown.clear();
}
