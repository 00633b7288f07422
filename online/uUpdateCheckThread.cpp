#include "online/uUpdateCheckThread.h"

#include "base/ProgramFolder.h"
#include "protocol/CheckUpdateResult.h"
#include "protocol/HandOver.h"

#include <QLibrary>
#include <QLoggingCategory>

namespace {

Q_LOGGING_CATEGORY(lcUpdateCheck, "mirevo.updatecheck")

using CheckUpdateFunction = int (*)();

} // namespace

bool UpdateCheckResult::newerRelease() const
{
    return (bits & checkupdate::kNewerRelease) != 0;
}

bool UpdateCheckResult::withoutAsking() const
{
    return (bits & checkupdate::kWithoutAsking) != 0;
}

std::optional<UpdateCheckResult> CheckForUpdate(const QString& programFolder)
{
    // The package manager updates a copy whose program folder is read-only; the updater
    // could not replace its files anyway.
    if (!platform::isWritableFolder(programFolder)) {
        qCInfo(lcUpdateCheck).noquote() << "Update check off: the program folder" << programFolder
                                        << "is read-only, so the package manager updates this copy";
        return std::nullopt;
    }
    QLibrary library(programFolder + QStringLiteral("libupdate.so"));
    // The library runs Qt code whose registrations may outlive the call; it stays mapped.
    library.setLoadHints(QLibrary::PreventUnloadHint);
    if (!library.load())
        return std::nullopt;
    const auto CheckUpdate = reinterpret_cast<CheckUpdateFunction>(library.resolve("CheckUpdate"));
    if (!CheckUpdate) {
        library.unload();
        return std::nullopt;
    }
    UpdateCheckResult result;
    result.bits = CheckUpdate();
    // A library without the second export names no release: version 0, as in a manifest
    // without PackVersion.
    const auto PackVersion
        = reinterpret_cast<checkupdate::PackVersionFunction>(library.resolve("CheckUpdatePackVersion"));
    result.offeredVersion = PackVersion ? PackVersion() : 0;
    library.unload();
    return result;
}

UpdateOffer DecideUpdateOffer(
    const std::optional<UpdateCheckResult>& answer, bool ShowAlert, std::optional<int> failedNecessaryVersion)
{
    if (!answer)
        return {};
    if (!answer->newerRelease())
        return { ShowAlert ? UpdateOffer::Kind::NoNewVersion : UpdateOffer::Kind::Nothing, {} };
    if (answer->withoutAsking() && failedNecessaryVersion != answer->offeredVersion) {
        return { UpdateOffer::Kind::TellThenUpdate,
            { handover::kNecessaryRelease, QString::number(answer->offeredVersion) } };
    }
    return { UpdateOffer::Kind::AskThenUpdate, {} };
}

TUpdateCheckThread::TUpdateCheckThread(QString programFolder, QObject* parent)
    : QThread(parent)
    , m_programFolder(std::move(programFolder))
{
}

TUpdateCheckThread* TUpdateCheckThread::Launch(const QString& programFolder, QObject* context,
    std::function<void(const std::optional<UpdateCheckResult>&)> onAnswer)
{
    auto* thread = new TUpdateCheckThread(programFolder);
    // Both run on the application's thread, in this order. The answer is taken before the
    // handler runs: the handler may open a box, whose loop can free the thread meanwhile.
    connect(
        thread, &QThread::finished, context, [thread, onAnswer = std::move(onAnswer)] { onAnswer(thread->answer()); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    return thread;
}

void TUpdateCheckThread::run()
{
    m_answer = CheckForUpdate(m_programFolder);
}
