/*
 * Turns the outcome of an update check into what the user sees and what happens next.
 * StartUpdateCheck launches the check, and its callback turns the answer into an offer for
 * OfferUpdate. OfferUpdate starts the updater and ends the program only through the two functions
 * it is handed, so a caller can supply others.
 */
#include "shell/UpdateOffer.h"

#include "base/StartProgram.h"
#include "settings/uLanguageObject.h"
#include "widgets/MessageBoxes.h"

#include <QCoreApplication>

UpdateOfferActions UpdateOfferActions::fromSystem()
{
    UpdateOfferActions actions;
    actions.startUpdater = [](const QString& program, const QStringList& arguments, const QString& folder) {
        platform::startProgram(program, arguments, folder);
    };
    actions.endProgram = [] { QCoreApplication::quit(); };
    return actions;
}

void OfferUpdate(const UpdateOffer& offer, const QString& programFolder, const TLanguageObject& language,
    const UpdateOfferActions& actions)
{
    // A box without an owner window: the check belongs to no window.
    const auto hint = [&language](const QString& text, QMessageBox::StandardButtons buttons) {
        return MessageBoxes::show(nullptr, QMessageBox::Information, language.OthersHint(), text, buttons);
    };
    switch (offer.kind) {
    case UpdateOffer::Kind::Nothing:
        return;
    case UpdateOffer::Kind::NoNewVersion:
        hint(language.UpdateCheckNoNewVersion(), QMessageBox::Ok);
        return;
    case UpdateOffer::Kind::TellThenUpdate:
        hint(language.UpdateCheckNewVersion(), QMessageBox::Ok);
        break;
    case UpdateOffer::Kind::AskThenUpdate:
        // Any answer but Yes leaves the program running and starts nothing.
        if (hint(language.UpdateCheckNewVersion(), QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        break;
    }
    // The folder and the name are joined as they stand, so programFolder must end in a separator:
    // "app/" gives "app/update", but "app" would give "appupdate".
    actions.startUpdater(programFolder + QStringLiteral("update"), offer.updaterArguments, programFolder);
    actions.endProgram();
}

void StartUpdateCheck(const QString& programFolder, std::optional<int> failedNecessaryVersion)
{
    // The callback keeps its own copies because it can run after this function has returned.
    TUpdateCheckThread::Launch(programFolder, QCoreApplication::instance(),
        [programFolder, failedNecessaryVersion](const std::optional<UpdateCheckResult>& answer) {
            OfferUpdate(DecideUpdateOffer(answer, false, failedNecessaryVersion), programFolder, GetLanguage(),
                UpdateOfferActions::fromSystem());
        });
}
