/*
 * Turns logind's PrepareForSleep signal on a D-Bus connection into the Qt signal resumed().
 * onSystemBus() gives an object only when the bus is connected, but the subscription itself can
 * still fail, which isListening() then shows.
 */
#include "platform/SleepWatcher.h"

#include "platform/PlatformLog.h"

SleepWatcher::SleepWatcher(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
{
    QDBusConnection connection(bus);
    m_listening = connection.isConnected()
        && connection.connect(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
            SLOT(prepareForSleep(bool)));
}

std::unique_ptr<SleepWatcher> SleepWatcher::onSystemBus()
{
    const QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        qCInfo(lcPlatform) << "No system bus: waking from suspend is noticed by the clock alone";
        return nullptr;
    }
    return std::make_unique<SleepWatcher>(bus);
}

void SleepWatcher::prepareForSleep(bool start)
{
    // logind sends true before the suspend and false after it, so only false is passed on.
    if (!start)
        emit resumed();
}
