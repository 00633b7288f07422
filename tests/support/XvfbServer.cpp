#include "tests/support/XvfbServer.h"

#include <QElapsedTimer>

XvfbServer::XvfbServer(const QSize& screen)
{
    // Xvfb picks a free display itself and writes its number to the descriptor we name.
    m_process.setProgram(QStringLiteral("Xvfb"));
    m_process.setArguments({ QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
        QStringLiteral("0"), QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
        QStringLiteral("-nolisten"), QStringLiteral("tcp"), QStringLiteral("-noreset") });
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return;
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.endsWith('\n') && clock.elapsed() < 15000 && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        number += m_process.readAllStandardOutput();
    }
    if (number.endsWith('\n'))
        m_display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
}

XvfbServer::~XvfbServer()
{
    m_process.terminate();
    if (!m_process.waitForFinished(5000))
        m_process.kill();
    m_process.waitForFinished(2000);
}
