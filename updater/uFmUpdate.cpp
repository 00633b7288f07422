#include "updater/uFmUpdate.h"

#include "ui_uFmUpdate.h"
#include "updater/ReleaseFiles.h"
#include "updater/ReleasePath.h"
#include "updater/ServerManifest.h"
#include "updater/uUpdaterTexts.h"
#include "widgets/MessageBoxes.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>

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

bool writeWholeFile(const QString& fileName, const QByteArray& content)
{
    QSaveFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

} // namespace

TFmUpdate::TFmUpdate(const QString& programFolder, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TFmUpdate>())
    , m_programFolder(programFolder)
    , m_manifestDeadline(60s)
    , m_fileLimits { qint64(512) << 20, 30min }
{
    m_ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(444, 385);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_config.LoadFromFile(path(kSettingsFile));

    LoadUpdaterTexts();
    m_ui->btnUpdate->setText(TextUpdate);
    m_ui->btnCanel->setText(TextCancel);
    m_ui->btnIgnoreTheVersion->setText(TextIgnore);
    m_ui->lvFileList->setHorizontalHeaderLabels(
        { TextFileName, TextLocalVersion, TextNewVersion, TextFileSize, QStringLiteral("MD5") });
    const int widths[] = { 120, 80, 80, 60, 80 };
    for (int column = 0; column < 5; ++column)
        m_ui->lvFileList->setColumnWidth(column, widths[column]);
    // Rows as compact as a report-view list's.
    m_ui->lvFileList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_ui->btnUpdate->setEnabled(false);

    connect(m_ui->btnUpdate, &QPushButton::clicked, this, &TFmUpdate::btnUpdateClick);
    connect(m_ui->btnCanel, &QPushButton::clicked, this, &TFmUpdate::btnCanelClick);
    connect(m_ui->btnIgnoreTheVersion, &QPushButton::clicked, this, &TFmUpdate::btnIgnoreTheVersionClick);
    connect(&idHtpUpdate, &HttpTransfer::transferStarted, this, &TFmUpdate::idHtpUpdateWorkBegin);
    connect(&idHtpUpdate, &HttpTransfer::transferProgress, this, &TFmUpdate::idHtpUpdateWork);
}

TFmUpdate::~TFmUpdate() = default;

void TFmUpdate::setTransferLimits(std::chrono::milliseconds manifestDeadline, const TransferLimits& file)
{
    m_manifestDeadline = manifestDeadline;
    m_fileLimits = file;
}

QString TFmUpdate::workingPath(const QString& relativePath) const
{
    return path(kWorkingFolderName) + QLatin1Char('/') + relativePath;
}

std::optional<QByteArray> TFmUpdate::fetchServerManifest()
{
    const ServerManifest manifest = ServerManifest::Fetch(idHtpUpdate, m_config, QDeadlineTimer(m_manifestDeadline));
    switch (manifest.failure) {
    case ServerManifest::Failure::None:
        return manifest.content;
    case ServerManifest::Failure::Transfer:
        m_ui->lblStatus->setText(manifest.message);
        return std::nullopt;
    case ServerManifest::Failure::Signature:
        MessageBoxes::show(this, QMessageBox::Critical, QString(), manifest.message);
        return std::nullopt;
    }
    return std::nullopt;
}

bool TFmUpdate::start()
{
    const QString serverManifest = path(kServerManifest);
    QFile::remove(serverManifest);
    writeWholeFile(serverManifest, QByteArray());

    const auto manifest = fetchServerManifest();
    if (!manifest)
        return true;
    writeWholeFile(serverManifest, *manifest);

    TFileVersionData installed;
    TFileVersionData server;
    try {
        LoadFileVersionData(path(kInstalledManifest), installed);
        LoadFileVersionData(serverManifest, server);
    } catch (const ManifestError& error) {
        MessageBoxes::show(this, QMessageBox::Critical, QString(), error.message());
        return true;
    }
    const TCompareResult result = CompareFileVersionData(installed, server);
    if (!result.HasUpdates())
        return false;
    fillList(result.Rows);
    return true;
}

void TFmUpdate::fillList(const QList<TUpdateRow>& rows)
{
    QTableWidget* list = m_ui->lvFileList;
    list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const TUpdateRow& r = rows[row];
        const QString cells[] = { r.FileName, r.LocalVersion, r.NewVersion, r.FileSize, r.MD5Value };
        for (int column = 0; column < 5; ++column)
            list->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    // With nothing listed there is nothing to install, and no release to record as installed.
    m_ui->btnUpdate->setEnabled(!rows.isEmpty());
}

void TFmUpdate::btnUpdateClick()
{
    if (m_running)
        stopUpdate();
    else
        runUpdate();
}

void TFmUpdate::resetControls()
{
    m_ui->pbFile->setValue(0);
    m_ui->pbTotal->setValue(0);
    m_ui->btnUpdate->setText(TextUpdate);
}

void TFmUpdate::failOn(const QString& fileName)
{
    m_ui->lblStatus->setText(QLatin1Char('[') + fileName + QStringLiteral("] ") + TextFailed);
    resetControls();
}

void TFmUpdate::stopUpdate()
{
    UserCanceled = true;
    StopUpdate = true;
    idHtpUpdate.abort();
    resetControls();
}

void TFmUpdate::runUpdate()
{
    QTableWidget* list = m_ui->lvFileList;
    const int rows = list->rowCount();
    if (rows == 0)
        return;
    m_running = true;
    UserCanceled = false;
    StopUpdate = false;
    m_ui->btnIgnoreTheVersion->setEnabled(false);
    m_ui->btnUpdate->setText(TextStop);
    const auto finish = qScopeGuard([this] {
        m_running = false;
        m_ui->btnIgnoreTheVersion->setEnabled(true);
        if (m_closeRequested)
            close();
    });
    const auto name = [list](int row) { return list->item(row, 0)->text(); };

    // A name that could reach outside the program folder stops the update before anything
    // is fetched or written.
    for (int row = 0; row < rows; ++row) {
        if (!StaysInsideFolder(m_programFolder, name(row))) {
            failOn(name(row));
            return;
        }
    }

    const QString workingFolder = path(kWorkingFolderName);
    RemoveWorkingFolder(workingFolder);
    QDir().mkpath(workingFolder);
    m_ui->pbTotal->setMaximum(rows);

    for (int row = 0; row < rows && !StopUpdate; ++row) {
        const QString fileName = name(row);
        m_ui->lblStatus->setText(QStringLiteral("Updating... ") + fileName);
        const QUrl url(m_config.UpdateUpdateRoot + lowerAscii(fileName));
        const QString target = workingPath(fileName);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile file(target);
        const bool fetched = file.open(QIODevice::WriteOnly) && idHtpUpdate.get(url, file, m_fileLimits);
        file.close();
        if (!fetched) {
            if (UserCanceled)
                break; // stopped in the middle of the transfer: said as a stop, not a failure
            failOn(fileName);
            return;
        }
        m_ui->pbTotal->setValue(row + 1);
    }
    if (UserCanceled) {
        m_ui->lblStatus->setText(TextCancelled);
        resetControls();
        return;
    }

    // Nothing of the installation is touched before every file has proved to be the one the
    // manifest names.
    for (int row = 0; row < rows; ++row) {
        if (FileMD5(workingPath(name(row))) != list->item(row, 4)->text()) {
            MessageBoxes::show(this, QMessageBox::NoIcon, QString(), QString(TextMD5Error).replace(QStringLiteral("%s"), name(row)));
            failOn(name(row));
            return;
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (!InstallFile(workingPath(name(row)), path(name(row)))) {
            failOn(name(row));
            return;
        }
    }
    RemoveWorkingFolder(workingFolder);
    MessageBoxes::show(this, QMessageBox::Information, QString(), TextFinished);

    startAutoRunFiles();
    if (!InstallFile(path(kServerManifest), path(kInstalledManifest))) {
        failOn(kInstalledManifest);
        return;
    }
    m_ui->btnUpdate->setText(TextUpdate);
    emit programEnded();
}

void TFmUpdate::startAutoRunFiles()
{
    TFileVersionData server;
    try {
        LoadFileVersionData(path(kServerManifest), server);
    } catch (const ManifestError&) {
        return; // read a moment ago; a file that vanished since starts nothing
    }
    // Only a file inside the program folder whose bytes are the ones the manifest names is
    // started, whether or not this update brought it.
    for (const TFileItem& item : std::as_const(server.FileData)) {
        if (!item.AutoRun || !StaysInsideFolder(m_programFolder, item.srcFileName))
            continue;
        const QString file = path(item.srcFileName);
        if (FileMD5(file) == item.MD5Value)
            StartInstalledFile(file, m_programFolder);
    }
}

void TFmUpdate::btnCanelClick()
{
    close();
}

void TFmUpdate::btnIgnoreTheVersionClick()
{
    TFileVersionData server;
    try {
        LoadFileVersionData(path(kServerManifest), server);
    } catch (const ManifestError& error) {
        MessageBoxes::show(this, QMessageBox::Critical, QString(), error.message());
        return;
    }
    m_config.IgnoreVersion = QString::number(server.Version);
    close();
}

void TFmUpdate::closeEvent(QCloseEvent* event)
{
    // Closed during an update: stop it first; the window closes when the update has wound down.
    if (m_running) {
        m_closeRequested = true;
        stopUpdate();
        event->ignore();
        return;
    }
    QFile::remove(path(kServerManifest));
    m_config.SaveToFile(path(kSettingsFile));
    event->accept();
}

void TFmUpdate::idHtpUpdateWorkBegin(qint64 expectedBytes)
{
    m_ui->pbFile->setMaximum(int(qMin<qint64>(expectedBytes, std::numeric_limits<int>::max())));
    m_ui->pbFile->setValue(0);
}

void TFmUpdate::idHtpUpdateWork(qint64 receivedBytes)
{
    m_ui->pbFile->setValue(int(qMin<qint64>(receivedBytes, m_ui->pbFile->maximum())));
}
