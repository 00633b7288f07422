#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A small HTTP server on 127.0.0.1 for one kind of reply, run by the test's own event loop.
// It answers every GET with `body` (or streams `streamBytes` bytes of filler in chunks as the
// client takes them, never holding them all) and records each request head it saw.
class LocalHttpServer : public QObject {
    Q_OBJECT
public:
    LocalHttpServer();

    QString baseUrl() const;
    void setBody(const QByteArray& body, const QByteArray& contentType = "text/xml; charset=utf-8");
    void setStreamedBody(qint64 streamBytes);

    const QList<QByteArray>& requests() const { return m_requests; }
    qint64 bytesSent() const { return m_bytesSent; }

private:
    void accept();
    void answer(class QTcpSocket* socket);
    void streamMore(QTcpSocket* socket);

    QTcpServer m_server;
    QByteArray m_body;
    QByteArray m_contentType;
    qint64 m_streamBytes = -1;
    qint64 m_bytesSent = 0;
    QList<QByteArray> m_requests;
};
