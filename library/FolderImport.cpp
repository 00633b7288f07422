#include "library/FolderImport.h"

#include "library/CatalogController.h"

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
    m_cancelled = false;
    m_error.clear();
    startNext();
}

void FolderImport::startNext()
{
    if (m_waiting.isEmpty()) {
        emit finished(m_found, m_added, m_cancelled, m_error);
        return;
    }
    m_thread = std::make_unique<TGetLocalImagesThread>(m_waiting.takeFirst());
    TGetLocalImagesThread* thread = m_thread.get();
    connect(thread, &TGetLocalImagesThread::batchesReady, this, &FolderImport::takeBatches);
    // A scan ended by finish() has been dealt with already.
    connect(thread, &QThread::finished, this, [this, thread] {
        if (m_thread.get() == thread)
            scanEnded();
    });
    thread->start();
}

void FolderImport::takeBatches()
{
    if (!m_thread)
        return;
    for (const TScanBatch& batch : m_thread->takeBatches()) {
        m_found += batch.found.size();
        if (m_error.isEmpty()) {
            try {
                m_added += m_catalogs.addPictures(m_catalogId, batch.found).size();
            } catch (const std::exception& error) {
                m_error = QString::fromUtf8(error.what());
                m_waiting.clear();
                m_thread->Terminate();
            }
        }
        emit progress(m_found, m_added, batch.lastVisited);
    }
}

void FolderImport::scanEnded()
{
    m_thread->wait();
    takeBatches();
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
