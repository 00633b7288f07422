#pragma once

#include <QLoggingCategory>

// What goes wrong in the engine layer and is worth a line in the log ("mirevo.engine").
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
