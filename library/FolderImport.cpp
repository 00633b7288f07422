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
    m_cancelled = false;
    m_error.clear();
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
        if (m_thread.get() != thread)
            return;
        m_scanDone = true;
        scheduleNextBatch();
    });
    thread->start();
}

void FolderImport::scheduleNextBatch()
{
    if (m_batchScheduled)
        return;
    m_batchScheduled = true;
    // One batch a turn of the event loop: a click, a menu or a redraw waits for one short
    // transaction at most, however far the walk is ahead.
    QTimer::singleShot(0, this, [this] {
        m_batchScheduled = false;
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
    if (m_error.isEmpty()) {
        try {
            m_added += m_catalogs.addPictures(m_catalogId, batch->found).size();
        } catch (const std::exception& error) {
            m_error = QString::fromUtf8(error.what());
            m_waiting.clear();
            m_thread->Terminate();
        }
    }
    emit progress(m_found, m_added, batch->lastVisited);
    return true;
}

void FolderImport::scanEnded()
{
    m_thread->wait();
    while (addOneBatch()) { }
    m_thread.reset();
    startNext();
}

void FolderImport::cancel()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    m_waiting.clear();
    m_thread->Terminate();
}

void FolderImport::finish()
{
    if (!m_thread)
        return;
    cancel();
    scanEnded();
}
