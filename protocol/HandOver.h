#pragma once

#include <QString>

// The arguments by which Mirevo and the updater hand a necessary release to each other.
namespace handover {

// Mirevo starts the updater with this and the release's package version when it ends
// itself for a release the server marks necessary.
inline const QString kNecessaryRelease = QStringLiteral("-necessary");
// The updater starts Mirevo again with this and the package version when it ended without
// installing that release.
inline const QString kUpdateFailed = QStringLiteral("-updatefailed");

} // namespace handover
