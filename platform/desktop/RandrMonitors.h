#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

// The connector names (such as "Virtual-1" or "HDMI-1") of the outputs that RandR reports
// as showing a picture on `displayName` (the DISPLAY variable's when empty), in the server's
// order. Empty when there is no X display or it has no RandR.
QStringList randrMonitorNames(const QString& displayName = QString());

// RandR's monitors (the outputs that show a picture, and those made with xrandr --setmonitor)
// by name, with their places in the screen's own pixels: exact where a scaled toolkit rounds
// its sizes. Empty without an X display or RandR 1.5.
struct RandrMonitor {
    QString name;
    QRect place;
};
QList<RandrMonitor> randrMonitors(const QString& displayName = QString());
