/*
 * Lists the screens in physical pixels and reports when that list changes. fromQt builds it from
 * Qt's screens, under xcb with the X server's own rectangles, and sorts it. ScreenWatcher keeps
 * the last list its given function returned; screen signals restart one timer, and when that runs
 * out the list is fetched again, compared and, if different, reported through the callback.
 */
#include "engine/ScreenLayout.h"

#include "platform/desktop/RandrMonitors.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace screenlayout {

QList<DesktopScreen> fromQt()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    const QScreen* primary = QGuiApplication::primaryScreen();
    // On X11 the server knows each monitor's exact place; a fractional scale would round it.
    const QList<RandrMonitor> native
        = QGuiApplication::platformName() == QLatin1String("xcb") ? randrMonitors() : QList<RandrMonitor>();
    QList<DesktopScreen> screens;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect logical = screen->geometry();
        const qreal ratio = screen->devicePixelRatio();
        QRect physical(logical.topLeft(), QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
        // Matched by name; a screen without a match keeps the computed rectangle.
        for (const RandrMonitor& monitor : native) {
            if (monitor.name == screen->name())
                physical = monitor.place;
        }
        screens << DesktopScreen { screen->name(), physical, logical, screen == primary };
    }
    screens = leftToRight(screens);
    // Stable, so the others keep their order: screens at x 0, 1920 (primary) and 3840 come out as
    // 1920, 0, 3840.
    std::stable_partition(screens.begin(), screens.end(), [](const DesktopScreen& screen) { return screen.primary; });
    return screens;
}

QList<DesktopScreen> leftToRight(QList<DesktopScreen> screens)
{
    std::stable_sort(screens.begin(), screens.end(), [](const DesktopScreen& a, const DesktopScreen& b) {
        const QPoint pa = a.geometry.topLeft();
        const QPoint pb = b.geometry.topLeft();
        return pa.x() != pb.x() ? pa.x() < pb.x() : pa.y() < pb.y();
    });
    return screens;
}

QString fileNamePart(const QString& screenName)
{
    QString part;
    for (const QChar c : screenName)
        part += c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') ? c : QLatin1Char('_');
    return part.isEmpty() ? QStringLiteral("screen") : part;
}

} // namespace screenlayout

// m_last is declared after m_screens, so the function is in place when it is called for the
// starting list.
ScreenWatcher::ScreenWatcher(
    std::function<QList<DesktopScreen>()> screens, std::function<void()> changed, QObject* parent)
    : QObject(parent)
    , m_screens(std::move(screens))
    , m_changed(std::move(changed))
    , m_last(m_screens())
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &ScreenWatcher::settle);
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application)
        return;
    // The loop below covers only the screens present now; one added later is watched from here.
    connect(application, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        m_settle.start();
    });
    connect(application, &QGuiApplication::screenRemoved, this, [this] { m_settle.start(); });
    connect(application, &QGuiApplication::primaryScreenChanged, this, [this] { m_settle.start(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
}

void ScreenWatcher::watch(QScreen* screen)
{
    // Starting a running timer begins its wait anew: signals at 0 and 300 ms lead to one check at
    // 700 ms.
    const auto restart = [this] { m_settle.start(); };
    connect(screen, &QScreen::geometryChanged, this, restart);
    connect(screen, &QScreen::physicalDotsPerInchChanged, this, restart);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, restart);
}

void ScreenWatcher::settle()
{
    QList<DesktopScreen> now = m_screens();
    if (now == m_last)
        return;
    // Stored before the callback, so a check that happens while it runs compares with the new
    // list.
    m_last = std::move(now);
    m_changed();
}
