/*
 * Shows a modal message box and returns the chosen answer to whichever thread asks. ShowHint calls
 * showOnThisThread directly when it is already on the application's thread, and otherwise queues
 * it there and blocks until it has run.
 */
#include "online/UpdatePrompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QThread>

namespace {

TUpdatePrompt::Answer showOnThisThread(const QString& text, TUpdatePrompt::Buttons buttons)
{
    const bool yesNo = buttons == TUpdatePrompt::Buttons::YesNo;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Hint"), text,
        yesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
    const int answer = box.exec();
    if (!yesNo)
        return TUpdatePrompt::Answer::Ok;
    return answer == QMessageBox::Yes ? TUpdatePrompt::Answer::Yes : TUpdatePrompt::Answer::No;
}

} // namespace

TUpdatePrompt::Answer TMessageBoxUpdatePrompt::ShowHint(const QString& text, Buttons buttons)
{
    QCoreApplication* application = QCoreApplication::instance();
    if (!application || QThread::currentThread() == application->thread())
        return showOnThisThread(text, buttons);
    Answer answer = Answer::No;
    // Blocking keeps the captured locals alive; on the application's own thread it would deadlock,
    // hence the branch above.
    QMetaObject::invokeMethod(
        application, [&] { answer = showOnThisThread(text, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
}
