#include "online/uUpdateCheckThread.h"

#include "base/ProgramFolder.h"
#include "base/StartProgram.h"
#include "protocol/CheckUpdateResult.h"
#include "protocol/HandOver.h"
#include "widgets/MessageBoxes.h"

#include <QLibrary>
#include <QLoggingCategory>

#include <cstdlib>

namespace {

Q_LOGGING_CATEGORY(lcUpdateCheck, "mirevo.updatecheck")

using checkupdate::kNewerRelease;
using checkupdate::kWithoutAsking;

using CheckUpdateFunction = int (*)();

// A box without an owner window, captioned "Hint"; the check's thread waits for the answer.
QMessageBox::StandardButton showHint(const QString& text, QMessageBox::StandardButtons buttons)
{
    return MessageBoxes::show(nullptr, QMessageBox::Information, QStringLiteral("Hint"), text, buttons);
}

} // namespace

void TSystemProcessControl::StartUpdater(
    const QString& program, const QStringList& arguments, const QString& programFolder)
{
    platform::startProgram(program, arguments, programFolder);
}

void TSystemProcessControl::EndProcess(int exitCode)
{
    std::_Exit(exitCode);
}

TUpdateCheckThread::TUpdateCheckThread(bool ShowAlert, QString programFolder, std::optional<int> failedNecessaryVersion,
    std::shared_ptr<TProcessControl> process, QObject* parent)
    : QThread(parent)
    , FShowAlert(ShowAlert)
    , m_programFolder(std::move(programFolder))
    , m_failedNecessaryVersion(failedNecessaryVersion)
    , m_process(std::move(process))
{
}

TUpdateCheckThread* TUpdateCheckThread::Launch(bool ShowAlert, const QString& programFolder,
    std::optional<int> failedNecessaryVersion, std::shared_ptr<TProcessControl> process)
{
    auto* thread = new TUpdateCheckThread(ShowAlert, programFolder, failedNecessaryVersion, std::move(process));
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void TUpdateCheckThread::run()
{
    Execute();
}

void TUpdateCheckThread::StartUpdaterAndEnd(const QStringList& arguments)
{
    // Whether the updater really started is not waited for: the program ends either way.
    m_process->StartUpdater(m_programFolder + QStringLiteral("update"), arguments, m_programFolder);
    m_process->EndProcess(0);
}

void TUpdateCheckThread::Execute()
{
    // The package manager updates a copy whose program folder is read-only; the updater
    // could not replace its files anyway.
    if (!platform::isWritableFolder(m_programFolder)) {
        qCInfo(lcUpdateCheck).noquote() << "Update check off: the program folder" << m_programFolder
                                        << "is read-only, so the package manager updates this copy";
        return;
    }
    QLibrary library(m_programFolder + QStringLiteral("libupdate.so"));
    // The library runs Qt code whose registrations may outlive the call; it stays mapped.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return;
    const auto CheckUpdate = reinterpret_cast<CheckUpdateFunction>(library.resolve("CheckUpdate"));
    if (!CheckUpdate) {
        library.unload();
        return;
    }
    const int result = CheckUpdate();
    // A library without the second export names no release: version 0, as in a manifest
    // without PackVersion.
    const auto PackVersion
        = reinterpret_cast<checkupdate::PackVersionFunction>(library.resolve("CheckUpdatePackVersion"));
    const int offered = PackVersion ? PackVersion() : 0;
    if (result & kNewerRelease) {
        // Once the updater has failed to install a necessary release, it is offered like any
        // other, so that Mirevo does not end itself for it at every start.
        if ((result & kWithoutAsking) && m_failedNecessaryVersion != offered) {
            showHint(kNewVersionText, QMessageBox::Ok);
            StartUpdaterAndEnd({ handover::kNecessaryRelease, QString::number(offered) });
        } else if (showHint(kNewVersionText, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            StartUpdaterAndEnd({});
        }
    } else if (FShowAlert) {
        showHint(kNoNewVersionText, QMessageBox::Ok);
    }
    library.unload();
}
