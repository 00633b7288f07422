#pragma once

#include "library/FingerprintBackfill.h"
#include "library/uGetLocalImagesThread.h"

#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class CatalogController;

// A folder import into one catalog: folders are scanned one after the other on the scan's
// thread, and what each batch finds is added through the catalogs on this thread, one
// transaction a batch and one batch a turn of the event loop, without duplicates: neither a path the catalog holds nor
// a copy of one of its pictures under another path. The catalog's older pictures, which have no fingerprint yet, are
// fingerprinted first so that their copies are known too. A library failure ends the import and drops the folders still
// waiting.
class FolderImport : public QObject {
    Q_OBJECT
public:
    explicit FolderImport(CatalogController& catalogs, QObject* parent = nullptr);
    // Stops a running scan and waits for it; nothing more is added.
    ~FolderImport() override;

    // Starts importing the folders into `catalogId`; while an import runs they wait behind it.
    void start(const QString& catalogId, const QList<TSearchImageCriteria>& folders);
    // Stops the running scan (what it found so far is still added) and drops the waiting folders.
    void cancel();
    // Stops as cancel() does and waits for the end, which is announced before this returns.
    void finish();
    bool running() const { return m_thread != nullptr || m_backfill != nullptr; }
    const QString& catalogId() const { return m_catalogId; }
    // Pictures found that the catalog holds already under another path, in this import.
    qsizetype copiesSkipped() const { return m_copiesSkipped; }

signals:
    // How many pictures were found and added so far in this import, and where the walk is.
    void progress(qsizetype found, qsizetype added, const QString& lastVisited);
    // The import ended: every folder done, cancelled, or failed with `error` (empty otherwise).
    void finished(qsizetype found, qsizetype added, qsizetype unreadableNames, bool cancelled, const QString& error);

private:
    void startNext();
    void scheduleNextBatch();
    // Adds the scan's oldest batch; false when none was waiting.
    bool addOneBatch();
    void scanEnded();
    void takeFingerprints();
    void backfillEnded();
    void failed(const std::exception& error);
    // Drops the waiting folders and stops the reading or the scan running.
    void stopAll();

    CatalogController& m_catalogs;
    QString m_catalogId;
    QList<TSearchImageCriteria> m_waiting;
    qsizetype m_found = 0;
    qsizetype m_added = 0;
    qsizetype m_unreadableNames = 0;
    qsizetype m_copiesSkipped = 0;
    bool m_cancelled = false;
    bool m_scanDone = false;
    bool m_batchScheduled = false;
    QString m_error;
    // Last, so that they are stopped and waited for before anything they report to goes away.
    std::unique_ptr<FingerprintBackfill> m_backfill;
    std::unique_ptr<TGetLocalImagesThread> m_thread;
};
