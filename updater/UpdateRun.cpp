#include "updater/UpdateRun.h"

#include "base/AtomicFile.h"
#include "base/ProgramFolder.h"
#include "updater/InstalledRelease.h"
#include "updater/ReleaseFiles.h"
#include "updater/ReleaseInstall.h"
#include "updater/ReleasePath.h"
#include "updater/ServerManifest.h"
#include "updater/UpdaterLog.h"
#include "updater/uUpdaterTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace std::chrono_literals;

namespace {

const QString kInstalledManifest = QStringLiteral("filever.xml");
const QString kServerManifest = QStringLiteral("serverfilever.xml");
const QString kSettingsFile = QStringLiteral("update.ini");

// Only ASCII letters are lowered: that is how the release's files are named on the server.
QString lowerAscii(QString name)
{
    for (QChar& c : name) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return name;
}

} // namespace

UpdateRun::UpdateRun(QString programFolder, QObject* parent)
    : QObject(parent)
    , m_programFolder(std::move(programFolder))
    , m_manifestDeadline(60s)
    , m_fileLimits { qint64(512) << 20, 30min }
{
    LoadUpdaterTexts();
    m_config.LoadFromFile(path(kSettingsFile));
    connect(&m_http, &HttpTransfer::transferStarted, this, &UpdateRun::transferStarted);
    connect(&m_http, &HttpTransfer::transferProgress, this, &UpdateRun::transferProgress);
}

void UpdateRun::setTransferLimits(std::chrono::milliseconds manifestDeadline, const TransferLimits& file)
{
    m_manifestDeadline = manifestDeadline;
    m_fileLimits = file;
}

QString UpdateRun::workingPath(const QString& relativePath) const
{
    return path(kWorkingFolderName) + QLatin1Char('/') + relativePath;
}

QString UpdateRun::journalPath() const
{
    return InstallJournalPath(m_programFolder);
}

UpdateRun::Outcome UpdateRun::failOn(const QString& fileName, const QString& reason)
{
    qCWarning(lcUpdater).noquote() << "Update failed at" << fileName << ":" << reason;
    emit statusChanged(QLatin1Char('[') + fileName + QStringLiteral("] ") + TextFailed
        + (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
    return Outcome::Failed;
}

bool UpdateRun::recoverInterruptedInstall()
{
    const InstallRecovery recovery = RecoverInterruptedInstall(m_programFolder);
    switch (recovery.outcome) {
    case InstallRecovery::Outcome::NothingToDo:
        return true;
    case InstallRecovery::Outcome::RolledBack:
    case InstallRecovery::Outcome::Completed:
        // The downloads of the install that was cut off are of no further use.
        RemoveWorkingFolder(path(kWorkingFolderName));
        return true;
    case InstallRecovery::Outcome::SetAside:
        emit notice(Notice::Error,
            recovery.refusedEntry.isEmpty()
                ? TextJournalForeign
                : QString(TextJournalRefused).replace(QStringLiteral("%s"), recovery.refusedEntry));
        return true;
    case InstallRecovery::Outcome::Failed:
        break;
    }
    failOn(QFileInfo(journalPath()).fileName(), recovery.error);
    return false;
}

std::optional<QByteArray> UpdateRun::fetchServerManifest()
{
    const ServerManifest manifest = ServerManifest::Fetch(m_http, m_config, QDeadlineTimer(m_manifestDeadline));
    switch (manifest.failure) {
    case ServerManifest::Failure::None:
        return manifest.content;
    case ServerManifest::Failure::Transfer:
        qCWarning(lcUpdater).noquote() << "The server's manifest cannot be fetched:" << manifest.message;
        emit statusChanged(manifest.message);
        return std::nullopt;
    case ServerManifest::Failure::Signature:
        qCWarning(lcUpdater).noquote() << manifest.message;
        emit notice(Notice::Error, manifest.message);
        return std::nullopt;
    }
    return std::nullopt;
}

bool UpdateRun::start()
{
    m_rows.clear();
    // A copy whose program folder is not ours to write (an installed package) is updated by
    // the package manager; replacing its files here would fight it.
    if (!platform::isWritableFolder(m_programFolder)) {
        qCInfo(lcUpdater).noquote() << "Not updating" << m_programFolder
                                    << "- the folder is read-only, the package manager updates this copy";
        emit notice(Notice::Information, TextPackageManaged);
        return false;
    }
    recoverInterruptedInstall();

    const QString serverManifest = path(kServerManifest);
    QString error;
    QFile::remove(serverManifest);
    if (!writeFileAtomically(serverManifest, QByteArray(), &error)) {
        failOn(kServerManifest, error);
        return true;
    }
    const auto manifest = fetchServerManifest();
    if (!manifest)
        return true;
    if (!writeFileAtomically(serverManifest, *manifest, &error)) {
        failOn(kServerManifest, error);
        return true;
    }

    TFileVersionData installed;
    TFileVersionData server;
    try {
        installed = readInstalledManifest();
        LoadFileVersionData(serverManifest, server);
    } catch (const ManifestError& failure) {
        qCWarning(lcUpdater).noquote() << failure.message();
        emit notice(Notice::Error, failure.message());
        return true;
    }
    m_installedFiles.clear();
    for (const TFileItem& item : std::as_const(installed.FileData))
        m_installedFiles.append(item.srcFileName);
    const TCompareResult result = CompareFileVersionData(installed, server);
    if (!result.HasUpdates())
        return false;
    m_rows = result.Rows;
    return true;
}

TFileVersionData UpdateRun::readInstalledManifest()
{
    TFileVersionData installed;
    QString damage;
    if (!LoadInstalledFileVersionData(path(kInstalledManifest), installed, &damage)) {
        qCWarning(lcUpdater).noquote() << damage << "- counted as no release installed";
        emit statusChanged(TextNoVersionInstalled);
    }
    return installed;
}

void UpdateRun::run()
{
    // With nothing listed there is nothing to install, and no release to record as installed.
    if (m_rows.isEmpty() || m_state != State::Idle)
        return;
    m_state = State::Running;
    emit runningChanged(true);
    const Outcome outcome = runSteps();
    m_state = State::Idle;
    emit runningChanged(false);
    emit finished(outcome);
}

void UpdateRun::stop()
{
    if (m_state != State::Running)
        return;
    m_state = State::Stopping;
    m_http.abort();
}

UpdateRun::Outcome UpdateRun::runSteps()
{
    // A name that could reach outside the program folder stops the update before anything
    // is fetched or written.
    for (const TUpdateRow& row : std::as_const(m_rows)) {
        if (!StaysInsideFolder(m_programFolder, row.FileName))
            return failOn(row.FileName, TextOutsideProgramFolder);
    }
    if (!recoverInterruptedInstall())
        return Outcome::Failed;
    // Backups and temporary files that earlier runs left beside the release's files go
    // before anything new is made there.
    QStringList releaseFiles = m_installedFiles;
    for (const TUpdateRow& row : std::as_const(m_rows))
        releaseFiles.append(row.FileName);
    releaseFiles.append(kInstalledManifest);
    RemoveInstallLeftovers(m_programFolder, releaseFiles);
    QString error;
    if (!CreateFreshWorkingFolder(path(kWorkingFolderName), &error))
        return failOn(kWorkingFolderName, error);

    const int total = int(m_rows.size());
    for (int done = 0; done < total && m_state == State::Running; ++done) {
        if (!download(m_rows[done].FileName)) {
            if (m_state == State::Stopping)
                break; // stopped in the middle of the transfer: said as a stop, not a failure
            return Outcome::Failed;
        }
        emit filesDone(done + 1, total);
    }
    if (m_state == State::Stopping) {
        emit statusChanged(TextCancelled);
        return Outcome::Cancelled;
    }

    // Nothing of the installation is touched before every file has proved to be the one the
    // manifest names.
    for (const TUpdateRow& row : std::as_const(m_rows)) {
        if (FileMD5(workingPath(row.FileName)) != row.MD5Value) {
            emit notice(Notice::Plain, QString(TextMD5Error).replace(QStringLiteral("%s"), row.FileName));
            return failOn(row.FileName, TextDigestMismatch);
        }
    }
    const Outcome outcome = install();
    if (outcome != Outcome::Installed)
        return outcome;
    RemoveWorkingFolder(path(kWorkingFolderName));
    emit notice(Notice::Information, TextFinished);
    startAutoRunFiles();
    return Outcome::Installed;
}

bool UpdateRun::download(const QString& fileName)
{
    emit statusChanged(QStringLiteral("Updating... ") + fileName);
    const QString target = workingPath(fileName);
    if (!QDir().mkpath(QFileInfo(target).absolutePath())) {
        failOn(fileName, TextCannotCreateFolder.arg(target));
        return false;
    }
    // Unbuffered, so that a full disk fails the write that meets it rather than a later flush.
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        failOn(fileName, TextCannotWrite.arg(target, file.errorString()));
        return false;
    }
    if (!m_http.get(QUrl(m_config.UpdateUpdateRoot + lowerAscii(fileName)), file, m_fileLimits)) {
        if (m_state == State::Running)
            failOn(fileName, m_http.errorString());
        return false;
    }
    return true;
}

UpdateRun::Outcome UpdateRun::install()
{
    QList<ReleaseInstall::File> files;
    for (const TUpdateRow& row : std::as_const(m_rows))
        files.append({ row.FileName, workingPath(row.FileName) });
    // The record of the installed release changes last, with the same way back as the files.
    files.append({ kInstalledManifest, path(kServerManifest) });

    ReleaseInstall release(m_programFolder);
    bool done = release.begin(files);
    while (done && !release.atEnd())
        done = release.replaceNext();
    if (done && release.commit())
        return Outcome::Installed;
    QString reason = release.errorString();
    if (!release.rollBack())
        reason += QLatin1Char(' ') + TextRestoreLater;
    return failOn(release.failedFile(), reason);
}

void UpdateRun::startAutoRunFiles()
{
    TFileVersionData server;
    try {
        LoadFileVersionData(path(kServerManifest), server);
    } catch (const ManifestError& failure) {
        qCWarning(lcUpdater).noquote() << failure.message();
        return; // read a moment ago; a file that vanished since starts nothing
    }
    // Only a file inside the program folder whose bytes are the ones the manifest names is
    // started, whether or not this update brought it.
    for (const TFileItem& item : std::as_const(server.FileData)) {
        if (!item.AutoRun || !StaysInsideFolder(m_programFolder, item.srcFileName))
            continue;
        const QString file = path(item.srcFileName);
        if (FileMD5(file) != item.MD5Value || !StartInstalledFile(file, m_programFolder))
            qCWarning(lcUpdater).noquote() << "Not started after the update:" << item.srcFileName;
    }
}

bool UpdateRun::ignoreRelease()
{
    TFileVersionData server;
    try {
        LoadFileVersionData(path(kServerManifest), server);
    } catch (const ManifestError& failure) {
        emit notice(Notice::Error, failure.message());
        return false;
    }
    m_config.IgnoreVersion = QString::number(server.Version);
    return true;
}

void UpdateRun::close()
{
    QFile::remove(path(kServerManifest));
    if (!m_config.SaveToFile(path(kSettingsFile)))
        qCWarning(lcUpdater).noquote() << "Cannot save" << path(kSettingsFile);
}
