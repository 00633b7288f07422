/*
 * Runs a picture edit straight away when the setting is off, otherwise asks first, stores the
 * box's choice and then edits only on Yes.
 */
#include "shell/ImageEditConfirmation.h"

#include "settings/uConfig.h"
#include "shell/uFmAlert.h"
#include "widgets/MessageBoxes.h"

TAlertAnswer AskWithAlertDialog(QWidget* owner, const QString& message, TLanguageObject& language)
{
    TFmAlert FmAlert(owner, language);
    FmAlert.setMessage(message);
    // An answer given through the seam returns here without exec(), and a button other than Yes
    // counts as No.
    if (const auto answer
        = MessageBoxes::answerInsteadOfShowing({ QMessageBox::Warning, FmAlert.windowTitle(), message }))
        return { answer->button == QMessageBox::Yes ? TFmAlert::kResultYes : TFmAlert::kResultNo, answer->checked };
    const int result = FmAlert.exec();
    return { result, FmAlert.doNotShowAgain() };
}

bool RunConfirmedImageEdit(TConfig& config, QWidget* owner, const QString& message, TLanguageObject& language,
    const std::function<void()>& operation)
{
    if (!config.ShowImgEditAlert()) {
        operation();
        return true;
    }
    const TAlertAnswer answer = AskWithAlertDialog(owner, message, language);
    // No with the box ticked also turns the question off, so the next edit runs unasked.
    const bool written = config.setShowImgEditAlert(!answer.doNotShowAgain);
    const bool confirmed = answer.result == TFmAlert::kResultYes;
    if (confirmed)
        operation();
    // The edit is made all the same; the person learns the question will come again.
    config.requireWritten(written);
    return confirmed;
}
