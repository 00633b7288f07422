#pragma once

#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

// Fingerprints of older rows (PictureFingerprint.h), read on a thread of their own so that the
// window stays responsive; what is read reaches the owner's thread in batches, in the order
// of the rows.
class FingerprintBackfill : public QObject {
    Q_OBJECT
public:
    // Row id and path of each row to fingerprint.
    explicit FingerprintBackfill(QList<std::pair<qint64, QString>> rows, QObject* parent = nullptr);
    // Stops the reading and waits for it; nothing is handed over after this.
    ~FingerprintBackfill() override;

    void start();
    // The reading ends before its next file; what it read so far is still handed over.
    void stop();
    bool running() const;
    // Waits for the end of the reading.
    void wait();

    // The fingerprints read and not taken yet (row id, fingerprint; empty for a file that
    // cannot be read).
    QList<std::pair<qint64, QString>> take();
    qsizetype total() const { return m_rows.size(); }

signals:
    // Fingerprints wait to be taken; `done` rows of total() are read.
    void progress(qsizetype done);
    // Every row is read, or the reading was stopped; take() has the rest.
    void finished();

private:
    void run();

    const QList<std::pair<qint64, QString>> m_rows;
    std::atomic<bool> m_stop { false };
    QMutex m_mutex;
    QList<std::pair<qint64, QString>> m_read;
    std::unique_ptr<QThread> m_thread;
};
