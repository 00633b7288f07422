#pragma once

#include "platform/DirectoryWalk.h"

#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <optional>

// What a folder import looks for, as the add-folder dialog hands it to the scan.
struct TSearchImageCriteria {
    QString StartFolder; // full path ending with "/"
    int WidthValue = 0; // minimum width in pixels; 0: no minimum
    int HeightValue = 0; // minimum height in pixels; 0: no minimum
    bool IncludeSubFolder = true;
};

// What the scan met since its last hand-over to the window.
struct TScanBatch {
    QString lastVisited; // the latest entry visited, for the status line
    QStringList found; // the pictures that passed, in walk order
    // Pictures left out because their path cannot be kept: a name not valid in the file names'
    // encoding, which the library could not open again.
    qsizetype unreadableNames = 0;
    QStringList fingerprints; // of each picture found (PictureFingerprint.h), empty when unreadable
};

// The folder import's walk, on its own thread. Every entry with a picture's name (see
// decode/PictureFiles.h) passes when it is at least the minimum width and height; the size
// comes from the file's header. Each picture that passes is fingerprinted here too, so that
// the window knows its copies without reading a file. Results
// reach the window in batches (every 256 entries or 50 ms, whichever comes first) rather than
// one at a time, so that the hand-over costs less than the walk; the window takes them on its
// own thread, in walk order. The criteria are copied: later changes to the dialog do not
// reach it.
class TGetLocalImagesThread : public QThread {
    Q_OBJECT
public:
    explicit TGetLocalImagesThread(TSearchImageCriteria criteria, QObject* parent = nullptr);
    // Stops the walk and waits for its end: no batch is handed over after this.
    ~TGetLocalImagesThread() override;

    // The stop request: the walk ends before its next entry. What it found up to there is
    // still handed over.
    void Terminate();
    bool Terminated() const { return m_stop.load(std::memory_order_relaxed); }

    // The batches handed over and not taken yet, oldest first.
    QList<TScanBatch> takeBatches();
    // The oldest batch handed over and not taken yet, if any.
    std::optional<TScanBatch> takeBatch();

signals:
    // Batches are waiting; one signal may stand for several.
    void batchesReady();

protected:
    void run() override;

private:
    bool passes(const platform::WalkEntry& entry, const platform::ReadOnlyFile& file) const;
    void handOver(TScanBatch& batch);

    const TSearchImageCriteria m_criteria;
    std::atomic<bool> m_stop { false };
    QMutex m_mutex;
    QWaitCondition m_taken;
    QList<TScanBatch> m_batches;
};
