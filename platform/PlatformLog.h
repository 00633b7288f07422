#pragma once

#include <QLoggingCategory>

// What goes wrong in the platform layer and is worth a line in the log ("mirevo.platform").
Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
