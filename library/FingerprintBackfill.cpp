/*
 * Fingerprints a fixed list of rows on a worker thread. Results gather in m_read under m_mutex,
 * and progress tells the owner to fetch them with take(); m_rows is const and m_stop atomic, so
 * neither needs the lock.
 */
#include "library/FingerprintBackfill.h"

#include "library/PictureFingerprint.h"

namespace {

// Handed over in batches, so that the hand-over costs less than the reading.
constexpr int kRowsPerBatch = 64;

} // namespace

FingerprintBackfill::FingerprintBackfill(QList<std::pair<qint64, QString>> rows, QObject* parent)
    : QObject(parent)
    , m_rows(std::move(rows))
{
}

FingerprintBackfill::~FingerprintBackfill()
{
    // The worker uses this object's members, so it must have ended before they are destroyed.
    stop();
    wait();
}

void FingerprintBackfill::start()
{
    // The thread object is kept after its end, so a second start does nothing.
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    connect(m_thread.get(), &QThread::finished, this, &FingerprintBackfill::finished);
    m_thread->start();
}

void FingerprintBackfill::stop()
{
    m_stop.store(true, std::memory_order_relaxed);
}

bool FingerprintBackfill::running() const
{
    return m_thread && m_thread->isRunning();
}

void FingerprintBackfill::wait()
{
    if (m_thread)
        m_thread->wait();
}

QList<std::pair<qint64, QString>> FingerprintBackfill::take()
{
    const QMutexLocker lock(&m_mutex);
    return std::exchange(m_read, {});
}

void FingerprintBackfill::run()
{
    QList<std::pair<qint64, QString>> batch;
    qsizetype done = 0;
    const auto handOver = [&] {
        {
            // Released before the signal, so a slot called directly can take() without a deadlock.
            const QMutexLocker lock(&m_mutex);
            m_read.append(batch);
        }
        batch.clear();
        emit progress(done);
    };
    for (const auto& [rowId, path] : m_rows) {
        if (m_stop.load(std::memory_order_relaxed))
            break;
        batch.append({ rowId, picturefingerprint::ofFile(path) });
        if (++done % kRowsPerBatch == 0)
            handOver();
    }
    // The remainder: 100 rows come as 64 and then 36.
    if (!batch.isEmpty())
        handOver();
}
