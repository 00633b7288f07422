#pragma once

#include <QString>
#include <QStringList>

// The connector names (such as "Virtual-1" or "HDMI-1") of the outputs that RandR reports
// as showing a picture on `displayName` (the DISPLAY variable's when empty), in the server's
// order. Empty when there is no X display or it has no RandR.
QStringList randrMonitorNames(const QString& displayName = QString());
