/*
 * Reads the necessary release's version from the start arguments and later uses it to decide
 * whether Mirevo must be started again. An empty version means an ordinary start, for which the
 * second function does nothing.
 */
#include "updater/NecessaryRelease.h"

#include "base/StartProgram.h"
#include "updater/UpdaterLog.h"

namespace necessary_release {

std::optional<int> startedFor(const QStringList& arguments)
{
    if (arguments.size() < 3 || arguments.at(1) != handover::kNecessaryRelease)
        return std::nullopt;
    bool ok = false;
    // Text such as "12x" or a number beyond int clears `ok`, and the start counts as an ordinary
    // one.
    const int version = arguments.at(2).toInt(&ok);
    return ok ? std::optional<int>(version) : std::nullopt;
}

bool restartMirevoUnlessInstalled(std::optional<int> necessaryVersion, bool installed, const QString& programFolder)
{
    if (!necessaryVersion || installed)
        return false;
    // The name is simply appended, so `programFolder` must end with "/".
    const QString program = programFolder + QStringLiteral("Mirevo");
    if (!platform::startProgram(
            program, { handover::kUpdateFailed, QString::number(*necessaryVersion) }, programFolder)) {
        qCWarning(lcUpdater).noquote() << "Cannot start" << program << "again after the necessary release"
                                       << *necessaryVersion << "was not installed";
        return false;
    }
    qCInfo(lcUpdater).noquote() << "The necessary release" << *necessaryVersion
                                << "was not installed; Mirevo was started again";
    return true;
}

} // namespace necessary_release
