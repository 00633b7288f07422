#pragma once

#include "protocol/HandOver.h"

#include <QString>
#include <QStringList>

#include <optional>

// Mirevo ends itself to let the updater install a release the server marks necessary, and
// starts it with handover::kNecessaryRelease and the package version. Should the updater then
// end without that release in place (refused, failed, stopped or closed), it starts Mirevo
// again with handover::kUpdateFailed and the version, so that the person is never left without
// the program; Mirevo records the release as failed and does not end itself for it again.
namespace necessary_release {

// The package version after handover::kNecessaryRelease as the first argument, if any. `arguments` as
// QCoreApplication::arguments() gives them, the program first.
std::optional<int> startedFor(const QStringList& arguments);

// The updater's end: when it was started for a necessary release and did not install it,
// starts Mirevo from the program folder (directly, no shell) and says so.
bool restartMirevoUnlessInstalled(std::optional<int> necessaryVersion, bool installed, const QString& programFolder);

} // namespace necessary_release
