#include "library/uGetLocalImagesThread.h"

#include "decode/PictureFiles.h"
#include "library/PictureFingerprint.h"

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
    Terminate();
    wait();
}

void TGetLocalImagesThread::Terminate()
{
    const QMutexLocker lock(&m_mutex);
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

std::optional<TScanBatch> TGetLocalImagesThread::takeBatch()
{
    const QMutexLocker lock(&m_mutex);
    if (m_batches.isEmpty())
        return std::nullopt;
    m_taken.wakeAll();
    return m_batches.takeFirst();
}

bool TGetLocalImagesThread::passes(const platform::WalkEntry& entry, const platform::ReadOnlyFile& file) const
{
    if (m_criteria.WidthValue == 0 && m_criteria.HeightValue == 0)
        return true;
    // The size from the first bytes; they are the content check too: a file that holds no
    // picture counts as 0 x 0, like an unreadable one.
    QSize size(0, 0);
    if (file.isOpen()) {
        const QSize read = picturefiles::uprightSize(
            [&file](qint64 offset, char* into, qint64 length) { return file.readAt(offset, into, length); },
            entry.path);
        if (read.isValid())
            size = read;
    }
    return size.width() >= m_criteria.WidthValue && size.height() >= m_criteria.HeightValue;
}

void TGetLocalImagesThread::handOver(TScanBatch& batch)
{
    bool first = false;
    {
        QMutexLocker lock(&m_mutex);
        while (m_batches.size() >= kMaxWaitingBatches && !Terminated())
            m_taken.wait(&m_mutex);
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
            batch.lastVisited = entry.path;
            if (!entry.enteredFolder && picturefiles::isPictureName(entry.path)) {
                // Opened by its name in the folder the walk holds open, which costs far less
                // than opening its path.
                const platform::ReadOnlyFile file = entry.openFile();
                const bool taken = passes(entry, file);
                if (taken && !entry.pathKeptWhole) {
                    ++batch.unreadableNames;
                } else if (taken) {
                    // A file that could not be opened has no size, and so no fingerprint.
                    batch.found.append(entry.path);
                    batch.fingerprints.append(
                        picturefingerprint::ofContent(file.size(), [&file](qint64 offset, char* into, qint64 length) {
                            return file.readAt(offset, into, length);
                        }));
                }
            }
            if (++entries >= kEntriesPerBatch || sinceHandOver.elapsed() >= kBatchMilliseconds) {
                handOver(batch);
                entries = 0;
                sinceHandOver.restart();
            }
        });
    if (!batch.lastVisited.isEmpty())
        handOver(batch);
}
