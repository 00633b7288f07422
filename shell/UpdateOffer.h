#pragma once

#include "online/uUpdateCheckThread.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TLanguageObject;

// What follows when the person takes the update: the updater starts and the program ends.
struct UpdateOfferActions {
    // Starts `program` with `arguments` given as a list (no shell reads them) in `folder`.
    std::function<void(const QString& program, const QStringList& arguments, const QString& folder)> startUpdater;
    std::function<void()> endProgram;

    // The updater started detached, so that it outlives the program, and the program ended
    // as "Exit" ends it: the event loop quits and the main window, the instance's socket and
    // its lock go the normal way.
    static UpdateOfferActions fromSystem();
};

// Carries the offer out on the application's thread: the "Hint" box in the program's
// language, then the updater ("update" in `programFolder`) and the end of the program.
// Whether the updater really started is not waited for: the program ends either way.
void OfferUpdate(const UpdateOffer& offer, const QString& programFolder, const TLanguageObject& language,
    const UpdateOfferActions& actions);

// The once-per-run check as the program starts it: in the background, reporting nothing when
// there is no newer release, told which necessary release the updater failed to install.
void StartUpdateCheck(const QString& programFolder, std::optional<int> failedNecessaryVersion);
