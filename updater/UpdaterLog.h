#pragma once

#include <QLoggingCategory>

// What goes wrong in an update and is worth a line in the log ("mirevo.updater").
Q_DECLARE_LOGGING_CATEGORY(lcUpdater)
