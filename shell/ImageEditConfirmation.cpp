#include "shell/ImageEditConfirmation.h"

#include "settings/uConfig.h"
#include "shell/uFmAlert.h"

TAlertAnswer AskWithAlertDialog(QWidget* owner, const QString& message, TLanguageObject& language)
{
    TFmAlert FmAlert(owner, language);
    FmAlert.setMessage(message);
    const int result = FmAlert.exec();
    return { result, FmAlert.doNotShowAgain() };
}

bool RunConfirmedImageEdit(TConfig& config, QWidget* owner, const QString& message, const TAlertAsker& ask,
    const std::function<void()>& operation)
{
    if (!config.ShowImgEditAlert()) {
        operation();
        return true;
    }
    const TAlertAnswer answer = ask(owner, message);
    config.setShowImgEditAlert(!answer.doNotShowAgain);
    if (answer.result != TFmAlert::kResultYes)
        return false;
    operation();
    return true;
}
