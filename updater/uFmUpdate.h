#pragma once

#include "updater/HttpTransfer.h"
#include "updater/uCompareFileVersionData.h"
#include "updater/uUpdateConfig.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TFmUpdate;
}

// The updater's one window: lists the files of the server's release that differ from the
// installed one and, on request, downloads them into the working folder, checks their
// digests, puts them in place, starts the files marked for it and records the new release.
class TFmUpdate : public QWidget {
    Q_OBJECT

public:
    // `programFolder` ends with a separator: the folder of the running updater.
    explicit TFmUpdate(const QString& programFolder, QWidget* parent = nullptr);
    ~TFmUpdate() override;

    // Fetches the server's manifest and compares it with the installed one. True when the
    // window is to be shown; false when nothing is due and the program ends.
    bool start();

    // How long fetching the manifest (with its signature) and how long and large the
    // transfer of one release file may be; the defaults suit real releases.
    void setTransferLimits(std::chrono::milliseconds manifestDeadline, const TransferLimits& file);

    bool isUpdating() const { return m_running; }

signals:
    // The update is done: the program ends here, without the steps of closing the window.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnUpdateClick();
    void btnCanelClick();
    void btnIgnoreTheVersionClick();
    void idHtpUpdateWorkBegin(qint64 expectedBytes);
    void idHtpUpdateWork(qint64 receivedBytes);

    QString path(const QString& name) const { return m_programFolder + name; }
    QString workingPath(const QString& relativePath) const;
    // The server manifest's bytes when they are to be trusted; errors go to the message box.
    std::optional<QByteArray> fetchServerManifest();
    void runUpdate();
    void stopUpdate();
    void resetControls();
    void failOn(const QString& fileName);
    void startAutoRunFiles();
    void fillList(const QList<TUpdateRow>& rows);

    std::unique_ptr<Ui::TFmUpdate> m_ui;
    QString m_programFolder;
    TUpdateConfig m_config;
    HttpTransfer idHtpUpdate;
    std::chrono::milliseconds m_manifestDeadline;
    TransferLimits m_fileLimits;
    bool StopUpdate = false;
    bool UserCanceled = false;
    bool m_running = false;
    bool m_closeRequested = false;
};
