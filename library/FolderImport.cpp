/*
 * Runs an import as a chain of steps on the owner's event loop: first the fingerprints missing
 * from the catalog, then one scan per waiting folder. Worker signals only wake this object, which
 * then takes the results itself and writes them to the catalogs. startNext() is the hub: each step
 * that ends returns there, and it either starts another scan or emits finished. Failure and
 * cancelling both empty the waiting list and stop the worker, so they reach the end by that same
 * path.
 */
#include "library/FolderImport.h"

#include "library/CatalogController.h"

#include <QTimer>

FolderImport::FolderImport(CatalogController& catalogs, QObject* parent)
    : QObject(parent)
    , m_catalogs(catalogs)
{
}

FolderImport::~FolderImport() = default;

void FolderImport::start(const QString& catalogId, const QList<TSearchImageCriteria>& folders)
{
    if (running()) {
        if (catalogId == m_catalogId)
            m_waiting.append(folders);
        return;
    }
    m_catalogId = catalogId;
    m_waiting = folders;
    m_found = 0;
    m_added = 0;
    m_unreadableNames = 0;
    m_copiesSkipped = 0;
    m_cancelled = false;
    m_error.clear();
    QList<std::pair<qint64, QString>> older;
    // On a failure here older stays empty and the waiting list is cleared, so the code below goes
    // straight to startNext(), which emits finished with the error before start() returns.
    try {
        older = m_catalogs.rowsWithoutFingerprint(catalogId);
    } catch (const std::exception& error) {
        failed(error);
    }
    if (older.isEmpty()) {
        startNext();
        return;
    }
    m_backfill = std::make_unique<FingerprintBackfill>(std::move(older));
    connect(m_backfill.get(), &FingerprintBackfill::progress, this, &FolderImport::takeFingerprints);
    connect(m_backfill.get(), &FingerprintBackfill::finished, this, [this] {
        // finish() may have ended the reading while this signal was still queued; there is then
        // nothing left to end.
        if (m_backfill)
            backfillEnded();
    });
    m_backfill->start();
}

void FolderImport::failed(const std::exception& error)
{
    m_error = QString::fromUtf8(error.what());
    stopAll();
}

void FolderImport::stopAll()
{
    m_waiting.clear();
    if (m_backfill)
        m_backfill->stop();
    if (m_thread)
        m_thread->Terminate();
}

void FolderImport::takeFingerprints()
{
    if (!m_backfill)
        return;
    const QList<std::pair<qint64, QString>> fingerprints = m_backfill->take();
    // The results are taken even after an error, but no longer written.
    if (!m_error.isEmpty() || fingerprints.isEmpty())
        return;
    try {
        m_catalogs.setFingerprints(fingerprints);
    } catch (const std::exception& error) {
        failed(error);
    }
}

void FolderImport::backfillEnded()
{
    // Progress signals may still be queued when the thread ends, so the last fingerprints are
    // collected here before the reader is destroyed.
    m_backfill->wait();
    takeFingerprints();
    m_backfill.reset();
    startNext();
}

void FolderImport::startNext()
{
    if (m_waiting.isEmpty()) {
        emit finished(m_found, m_added, m_unreadableNames, m_cancelled, m_error);
        return;
    }
    m_scanDone = false;
    m_thread = std::make_unique<TGetLocalImagesThread>(m_waiting.takeFirst());
    TGetLocalImagesThread* thread = m_thread.get();
    connect(thread, &TGetLocalImagesThread::batchesReady, this, &FolderImport::scheduleNextBatch);
    // A scan ended by finish() has been dealt with already.
    connect(thread, &QThread::finished, this, [this, thread] {
        // The captured pointer is only compared, not followed, since its scan may be gone by now.
        if (m_thread.get() != thread)
            return;
        m_scanDone = true;
        scheduleNextBatch();
    });
    thread->start();
}

void FolderImport::scheduleNextBatch()
{
    // Several signals in one turn share one timer. The flag is cleared by the timer alone, so it
    // may outlast an import.
    if (m_batchScheduled)
        return;
    m_batchScheduled = true;
    // One batch a turn of the event loop: a click, a menu or a redraw waits for one short
    // transaction at most, however far the walk is ahead.
    QTimer::singleShot(0, this, [this] {
        m_batchScheduled = false;
        // The scan ends only when no batch was left and the thread has reported its end; an empty
        // queue alone just means that the walk is slower than the adding.
        if (m_thread && addOneBatch())
            scheduleNextBatch();
        else if (m_thread && m_scanDone)
            scanEnded();
    });
}

bool FolderImport::addOneBatch()
{
    std::optional<TScanBatch> batch = m_thread->takeBatch();
    if (!batch)
        return false;
    m_found += batch->found.size();
    m_unreadableNames += batch->unreadableNames;
    // After a failure the remaining batches are still counted as found, but none is added.
    if (m_error.isEmpty()) {
        QList<NewPicture> pictures;
        pictures.reserve(batch->found.size());
        // Paths and fingerprints belong together by index.
        for (qsizetype i = 0; i < batch->found.size(); ++i)
            pictures.append({ batch->found.at(i), batch->fingerprints.value(i) });
        try {
            const AddedPictures outcome = m_catalogs.addFingerprinted(m_catalogId, pictures);
            m_added += outcome.added.size();
            m_copiesSkipped += outcome.copiesSkipped;
        } catch (const std::exception& error) {
            failed(error);
        }
    }
    emit progress(m_found, m_added, batch->lastVisited);
    return true;
}

void FolderImport::scanEnded()
{
    // Once the thread has ended no batch can be appended, so the loop below really empties the
    // queue.
    m_thread->wait();
    while (addOneBatch()) { }
    m_thread.reset();
    startNext();
}

void FolderImport::cancel()
{
    if (!running())
        return;
    m_cancelled = true;
    stopAll();
}

void FolderImport::finish()
{
    if (!running())
        return;
    cancel();
    // The reading and a scan do not run together. cancel() has emptied the waiting list, so either
    // branch ends in finished and not in another scan.
    if (m_backfill)
        backfillEnded();
    else
        scanEnded();
}
