/*
 * Walks a folder on its own thread and passes the pictures that meet the criteria to a consumer in
 * batches. The walk in run fills a batch, handOver queues it under m_mutex and emits batchesReady,
 * and the consumer empties the queue with takeBatches, which also wakes a walk held up by a full
 * queue.
 */
#include "manager/uGetLocalImagesThread.h"

#include "engine/uImageFileObject.h"
#include "platform/DirectoryWalk.h"

#include <QElapsedTimer>

namespace {

constexpr int kEntriesPerBatch = 256;
constexpr qint64 kBatchMilliseconds = 50;
// A walk far ahead of a window busy with its inserts waits, so that memory stays small on a
// huge tree.
constexpr qsizetype kMaxWaitingBatches = 16;

} // namespace

TGetLocalImagesThread::TGetLocalImagesThread(TSearchImageCriteria criteria, QObject* parent)
    : QThread(parent)
    , m_criteria(std::move(criteria))
{
}

TGetLocalImagesThread::~TGetLocalImagesThread()
{
    // Must come before wait: a walk blocked on a full queue would otherwise sleep on, with nobody
    // left to take batches.
    Terminate();
    wait();
}

void TGetLocalImagesThread::Terminate()
{
    const QMutexLocker lock(&m_mutex);
    // Set under the mutex, so the wake-up cannot fall between handOver's look at the flag and its
    // sleep.
    m_stop.store(true, std::memory_order_relaxed);
    m_taken.wakeAll();
}

QList<TScanBatch> TGetLocalImagesThread::takeBatches()
{
    const QMutexLocker lock(&m_mutex);
    QList<TScanBatch> batches;
    batches.swap(m_batches);
    m_taken.wakeAll();
    return batches;
}

bool TGetLocalImagesThread::isScanPictureName(const QString& path)
{
    return path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".jpeg"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive);
}

bool TGetLocalImagesThread::passes(const QString& path) const
{
    if (!isScanPictureName(path))
        return false;
    if (m_criteria.WidthValue == 0 && m_criteria.HeightValue == 0)
        return true;
    const TImageInfo info = TImageFileObject::GetImageInfo(path);
    return info.ImgWidth >= m_criteria.WidthValue && info.ImgHeight >= m_criteria.HeightValue;
}

void TGetLocalImagesThread::handOver(TScanBatch& batch)
{
    bool first = false;
    {
        QMutexLocker lock(&m_mutex);
        while (m_batches.size() >= kMaxWaitingBatches && !Terminated())
            m_taken.wait(&m_mutex);
        // Only the step from empty to filled is signalled, so one signal can stand for several
        // batches and the receiver must take them all.
        first = m_batches.isEmpty();
        m_batches.append(std::move(batch));
    }
    batch = TScanBatch();
    if (first)
        emit batchesReady();
}

void TGetLocalImagesThread::run()
{
    TScanBatch batch;
    int entries = 0;
    QElapsedTimer sinceHandOver;
    sinceHandOver.start();
    platform::walkDirectory(
        m_criteria.StartFolder, m_criteria.IncludeSubFolder, m_stop, [&](const platform::WalkEntry& entry) {
            // Recorded for rejected entries too, so a batch without finds still reports progress.
            batch.lastVisited = entry.path;
            if (!entry.enteredFolder && passes(entry.path))
                batch.found.append(entry.path);
            if (++entries >= kEntriesPerBatch || sinceHandOver.elapsed() >= kBatchMilliseconds) {
                handOver(batch);
                entries = 0;
                sinceHandOver.restart();
            }
        });
    if (!batch.lastVisited.isEmpty())
        handOver(batch);
}
